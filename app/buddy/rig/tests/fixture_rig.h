#pragma once

// A small rig of the tests' own with round numbers, so that lengths and solved
// joints can be worked out by hand. Front and back share the joints below;
// the side view is the front one, both sides' limbs near x = 0.

#include "app/buddy/rig/rig_data.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace zivo::buddy::fixture {

using Doc = nlohmann::ordered_json;

inline Doc part(const char* name, const char* bone, const char* image) {
    return Doc{{"name", name}, {"bone", bone}, {"image", image}, {"pivot", {10, 4}}, {"size", {20, 40}}};
}

// Joints of one view; `spread` is the distance of a side's limbs from x = 0.
inline Doc joints(double spread) {
    Doc j = Doc::object();
    j["pelvis"] = {0, -50};
    j["neck"] = {0, -95};
    for (int s = 0; s < 2; ++s) {
        const double e = (s == 0 ? -1 : 1) * spread;
        const auto key = [s](const char* base) { return std::string(base) + std::to_string(s); };
        j[key("shoulder")] = {e * 1.5, -90};
        j[key("elbow")] = {e * 1.5, -70};  // upper arm 20
        j[key("wrist")] = {e * 1.5, -52};  // forearm 18
        j[key("hand")] = {e * 1.5, -45};   // hand 7
        j[key("hip")] = {e, -50};
        j[key("knee")] = {e, -26};  // thigh 24
        j[key("ankle")] = {e, -5};  // shin 21
        j[key("heel")] = {e - 4, 0};
        j[key("toe")] = {e + 8, 0};
    }
    return j;
}

inline Doc view(const char* frame, double spread, const char* prefix) {
    const auto image = [prefix](const char* name) { return std::string(prefix) + name; };
    Doc parts = Doc::array();
    for (const char* bone : {"torso", "head", "upperArm0", "forearm0", "thigh0", "shin0", "foot0", "upperArm1",
                             "forearm1", "thigh1", "shin1", "foot1"})
        parts.push_back(part(bone, bone, bone == std::string("head") ? "head" : image(bone).c_str()));
    return Doc{{"joints", joints(spread)},
               {"parts", parts},
               {"order",
                {"upperArm1", "forearm1", "thigh1", "shin1", "foot1", "torso", "thigh0", "shin0", "foot0", "head",
                 "upperArm0", "forearm0"}},
               {"frame", frame},
               {"ppu", 4},
               {"frameOffset", {1, -2}},
               {"frameScale", 0.5}};
}

// scale 0.5 and ppu 4: part images are drawn at 2 pixels a design unit.
inline Doc document() {
    return Doc{{"scale", 0.5},
               {"views",
                {{"front", view("turn_front", 10, "f_")},
                 {"side", view("walk_01", 1, "s_")},
                 {"back", view("turn_back", 10, "b_")}}}};
}

inline QByteArray text(const Doc& doc) {
    return QByteArray::fromStdString(doc.dump());
}

inline std::shared_ptr<const RigData> rig() {
    return std::make_shared<const RigData>(*RigData::parse(text(document())).rig);
}

}  // namespace zivo::buddy::fixture

/*
 * Turns JSON text into a rig: for each view its joints, its parts in order and the limb measures
 * derived from the joints. RigData::parse reads the scale, then has readView fill one view after
 * another. The small readers check that a member is present and of the right type before its value
 * is used, and throw a Defect naming the place and the key. The first Defect ends the reading, and
 * parse hands its text back in the result in place of a rig.
 */
#include "app/buddy/rig/rig_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace zivo::buddy {
namespace {

using Doc = nlohmann::ordered_json;

// A defect of the document; its text is the whole sentence.
struct Defect : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// All three texts go into a single arg call, so a "%1" inside a key taken from the document stays
// as it is. A missing scale reads: rig document: key "scale" is missing.
[[noreturn]] void defect(const QString& where, const QString& key, const char* what) {
    throw Defect(QStringLiteral("rig document: %1key \"%2\" %3").arg(where, key, QLatin1String(what)).toStdString());
}

QString viewPlace(RigViewKind kind) {
    return QStringLiteral("view \"%1\": ").arg(rigViewKindName(kind));
}

// The reference points into the parsed document and is good only while that document lives.
const Doc& member(const Doc& object, const char* key, const QString& where) {
    const auto found = object.find(key);
    if (found == object.end()) defect(where, QLatin1String(key), "is missing");
    return *found;
}

double number(const Doc& object, const char* key, const QString& where) {
    const auto& value = member(object, key, where);
    if (!value.is_number()) defect(where, QLatin1String(key), "is not a number");
    return value.get<double>();
}

QString text(const Doc& object, const char* key, const QString& where) {
    const auto& value = member(object, key, where);
    if (!value.is_string()) defect(where, QLatin1String(key), "is not a text");
    return QString::fromStdString(value.get<std::string>());
}

const Doc& object(const Doc& parent, const char* key, const QString& where) {
    const auto& value = member(parent, key, where);
    if (!value.is_object()) defect(where, QLatin1String(key), "is not an object");
    return value;
}

const Doc& array(const Doc& parent, const char* key, const QString& where) {
    const auto& value = member(parent, key, where);
    if (!value.is_array()) defect(where, QLatin1String(key), "is not a list");
    return value;
}

std::optional<std::pair<double, double>> pairOf(const Doc& value) {
    // The order of the tests matters: the size must be settled before value[0] and value[1],
    // because indexing a const array past its end is undefined.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return std::nullopt;
    return std::pair{value[0].get<double>(), value[1].get<double>()};
}

QPointF point(const Doc& value, const QString& where, const QString& key) {
    const auto xy = pairOf(value);
    if (!xy) defect(where, key, "is not a point [x, y]");
    return {xy->first, xy->second};
}

QPointF pointMember(const Doc& parent, const char* key, const QString& where) {
    return point(member(parent, key, where), where, QLatin1String(key));
}

// The part and its name, the key it is stored under.
std::pair<QString, RigPart> readPart(const Doc& element, const QString& where) {
    // Checked here because the message has no key to name, only the place of the element in the
    // list.
    if (!element.is_object())
        throw Defect((QStringLiteral("rig document: ") + where + "is not an object").toStdString());
    RigPart part;
    const auto wh = pairOf(member(element, "size", where));
    if (!wh) defect(where, QStringLiteral("size"), "is not a size [width, height]");
    part.size = {wh->first, wh->second};
    part.bone = text(element, "bone", where);
    part.image = text(element, "image", where);
    part.pivot = pointMember(element, "pivot", where);
    part.boneKind = rigBoneOf(part.bone);
    part.side = rigBoneSide(part.bone);
    return {text(element, "name", where), std::move(part)};
}

double distance(QPointF a, QPointF b) {
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

RigView readView(const Doc& views, RigViewKind kind, double scale) {
    const QString where = viewPlace(kind);
    const auto name = rigViewKindName(kind).toStdString();
    const auto& doc = object(views, name.c_str(), QStringLiteral("views: "));

    RigView view;
    view.viewKind = kind;
    view.scale = scale;
    const QString jointsPlace = where + QStringLiteral("joints: ");
    for (const auto& [key, value] : object(doc, "joints", where).items()) {
        const auto jointName = QString::fromStdString(key);
        view.joints.emplace_back(jointName, point(value, jointsPlace, jointName));
    }

    // Parts are gathered by name first and then picked by "order". A part that "order" leaves out
    // is dropped, one listed twice appears twice, and of two parts with the same name the later
    // replaces the earlier.
    std::unordered_map<QString, RigPart> parts;
    const auto& partList = array(doc, "parts", where);
    for (size_t i = 0; i < partList.size(); ++i) {
        const QString partPlace = where + QStringLiteral("parts[%1]: ").arg(i);
        auto [partName, part] = readPart(partList[i], partPlace);
        parts[partName] = std::move(part);
    }
    const auto& orderList = array(doc, "order", where);
    for (size_t i = 0; i < orderList.size(); ++i) {
        if (!orderList[i].is_string()) defect(where, QStringLiteral("order[%1]").arg(i), "is not a text");
        const auto partName = QString::fromStdString(orderList[i].get<std::string>());
        const auto found = parts.find(partName);
        if (found == parts.end()) defect(where, QStringLiteral("order[%1]").arg(i), "names no part");
        view.order.push_back(found->second);
    }

    view.frame = text(doc, "frame", where);
    view.ppu = number(doc, "ppu", where);
    view.frameOffset = pointMember(doc, "frameOffset", where);
    const auto frameScale = doc.find("frameScale");
    // Optional: when absent or null, view.frameScale keeps its initial value, while anything else
    // that is not a number is a defect.
    if (frameScale != doc.end() && !frameScale->is_null()) {
        if (!frameScale->is_number()) defect(where, QStringLiteral("frameScale"), "is not a number");
        view.frameScale = frameScale->get<double>();
    }

    // Searches view.joints, so the joints must have been read by now. It turns a missing joint
    // into a defect, where j just returns nothing.
    const auto joint = [&](const QString& key) {
        const auto found = view.j(key);
        if (!found) defect(jointsPlace, key, "is missing");
        return *found;
    };
    view.pelvis = joint(QStringLiteral("pelvis"));
    view.neck = joint(QStringLiteral("neck"));
    // The index is the digit that ends the joint names: pass 0 reads "shoulder0", pass 1
    // "shoulder1". rigBoneSide uses the same numbering for parts.
    for (int s = 0; s < 2; ++s) {
        const auto sided = [&](const char* base) { return joint(QLatin1String(base) + QString::number(s)); };
        auto& r = view.rest[s];
        // The values are matched by position, so their sequence must follow the order of the
        // fields in the type of rest.
        r = {sided("shoulder"), sided("elbow"), sided("wrist"), sided("hand"), sided("hip"),
             sided("knee"),     sided("ankle"), sided("heel"),  sided("toe")};
        // Lengths come from the rest joints, not from the document: a shoulder at (0, 0) and an
        // elbow at (3, 4) give 5.
        view.upperArmLength[s] = distance(r.shoulder, r.elbow);
        view.forearmLength[s] = distance(r.elbow, r.wrist);
        view.handLength[s] = distance(r.wrist, r.hand);
        view.thighLength[s] = distance(r.hip, r.knee);
        view.shinLength[s] = distance(r.knee, r.ankle);
        // Heel and toe are kept as vectors from the ankle, so their direction survives along with
        // their distance.
        view.heelOffset[s] = r.heel - r.ankle;
        view.toeOffset[s] = r.toe - r.ankle;
    }
    return view;
}

}  // namespace

// Torso and head must match whole, the limbs by prefix, so that a trailing side digit does not
// matter. Any other name ends up as foot instead of being an error.
RigBone rigBoneOf(const QString& bone) {
    if (bone == QLatin1String("torso")) return RigBone::torso;
    if (bone == QLatin1String("head")) return RigBone::head;
    if (bone.startsWith(QLatin1String("upperArm"))) return RigBone::upperArm;
    if (bone.startsWith(QLatin1String("forearm"))) return RigBone::forearm;
    if (bone.startsWith(QLatin1String("thigh"))) return RigBone::thigh;
    if (bone.startsWith(QLatin1String("shin"))) return RigBone::shin;
    return RigBone::foot;
}

// Only a final '1' means side 1; names without a digit, such as "torso", count as side 0.
int rigBoneSide(const QString& bone) {
    return bone.endsWith(QLatin1Char('1')) ? 1 : 0;
}

// Linear search in which the first joint of that name wins.
std::optional<QPointF> RigView::j(const QString& key) const {
    for (const auto& [name, at] : joints)
        if (name == key) return at;
    return std::nullopt;
}

// Moves the head parts to just before the first arm part and keeps the relative order within both
// groups: torso, upperArm0, head, forearm1 becomes torso, head, upperArm0, forearm1.
std::vector<RigPart> rigHeadFirstOrder(const RigView& view) {
    std::vector<RigPart> rest;
    std::vector<RigPart> heads;
    for (const auto& part : view.order) (part.boneKind == RigBone::head ? heads : rest).push_back(part);
    const auto firstArm = std::find_if(rest.begin(), rest.end(), [](const RigPart& part) {
        return part.boneKind == RigBone::upperArm || part.boneKind == RigBone::forearm;
    });
    // With no arm there is no place to insert, and rest lacks the heads by now, so the view's own
    // order is returned.
    if (firstArm == rest.end()) return view.order;
    rest.insert(firstArm, heads.begin(), heads.end());
    return rest;
}

RigParseResult RigData::parse(const QByteArray& text) {
    // The final false turns off parse exceptions, so malformed text yields a discarded value,
    // tested next.
    const auto doc = Doc::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return {std::nullopt, QStringLiteral("rig document is not JSON")};
    if (!doc.is_object()) return {std::nullopt, QStringLiteral("rig document is not a JSON object")};
    try {
        RigData rig;
        rig.scale = number(doc, "scale", QString());
        const auto& views = object(doc, "views", QString());
        std::set<QString> seen;
        for (const auto kind : kRigViewKinds) {
            // The enum value is the index, so the values in kRigViewKinds must stay within the
            // bounds of rig.views.
            auto& view = rig.views[static_cast<size_t>(kind)];
            view = readView(views, kind, rig.scale);
            // The set spans the views, so an image shared by several parts or views is listed
            // once, at its first use.
            for (const auto& part : view.order)
                if (seen.insert(part.image).second) rig.imageNames.push_back(part.image);
        }
        return {std::move(rig), QString()};
    } catch (const Defect& e) {
        return {std::nullopt, QString::fromStdString(e.what())};
    }
}

}  // namespace zivo::buddy

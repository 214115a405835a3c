/*
 * Recognises a switch command, finds the devices it names and changes their stored state.
 * deviceSwitch only reads the sentence, namesADevice tells whether its words fit, and
 * switchDevices looks the devices up itself before writing. The phrases for all lights are
 * compared exactly, so the words must be lower-case and trimmed, as deviceSwitch leaves them.
 */
#include "backend/assistant/demo_devices.h"

#include <vector>

#include "backend/devices/devices.h"
#include "backend/skills/skill_commands.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::assistant {
namespace {

bool isLight(const std::string& name) {
    const std::string l = text::lower(name);
    return l.find("light") != std::string::npos || l.find("lamp") != std::string::npos;
}

std::vector<devices::Device> named(store::Database& db, const std::string& words) {
    std::vector<devices::Device> out;
    // All lights picks each device with "light" or "lamp" in its name. Otherwise the whole name
    // must match apart from case, so "lamp" alone does not find "Desk lamp".
    const bool all = namesAllLights(words);
    for (auto& d : devices::devicesInOrder(db))
        if (all ? isLight(d.name) : text::equalIgnoringCase(d.name, words)) out.push_back(std::move(d));
    return out;
}

}  // namespace

std::optional<DeviceSwitch> deviceSwitch(std::string_view text) {
    static const text::Regex p(R"(^(?:turn|switch)\s+(?:(on|off)\s+(.+?)|(.+?)\s+(on|off))(?:\s+please)?[\s.!?]*$)",
                               text::Regex::Phrase);
    static const text::Regex trailingPlease(R"(\s+please$)", text::Regex::Phrase);
    static const text::Regex leadingThe(R"(^the\s+)", text::Regex::Phrase);
    auto m = p.fullMatch(text);
    if (!m) return std::nullopt;
    DeviceSwitch s;
    // Each word order fills its own pair of groups: "turn on the lamp" gives 1 and 2, "turn the
    // lamp off" gives 3 and 4.
    s.on = text::lower(m->matched(1) ? m->str(1) : m->str(4)) == "on";
    std::string words = text::lower(text::stripRightSpacesAnd(m->matched(2) ? m->str(2) : m->str(3), ".!?,"));
    // The pattern's own "please" misses one followed by a comma: "turn on the lamp please,"
    // captures "the lamp please,", which is cut down to "lamp" in these steps.
    if (auto t = trailingPlease.search(words)) words = text::strip(words.substr(0, t->begin()));
    if (auto t = leadingThe.matchAtStart(words)) words = words.substr(t->end());
    s.words = text::strip(words);
    return s;
}

bool namesAllLights(std::string_view words) {
    return words == "all lights" || words == "all the lights";
}

bool namesADevice(store::Database& db, std::string_view words) {
    // True even when the table holds no light; switchDevices then answers with the devices there
    // are.
    if (namesAllLights(words)) return true;
    for (const auto& d : devices::devicesInOrder(db))
        if (text::equalIgnoringCase(d.name, words)) return true;
    return false;
}

Json switchDevices(store::Database& db, const DeviceSwitch& s, bool devicesOff) {
    const auto devices = named(db, s.words);
    if (devices.empty()) {
        std::string names;
        for (const auto& d : devices::devicesInOrder(db)) names += (names.empty() ? "" : ", ") + d.name;
        return unknownReply("I can control these demo devices: " + names + ". Which one?");
    }
    // Tested after the names, so an unknown device gets the question even while the skill is off.
    // Nothing has been written yet.
    if (devicesOff) return skills::offReply("devices");
    std::string names;
    for (const auto& d : devices) {
        devices::setDeviceActive(db, d.name, s.on);
        names += (names.empty() ? "" : ", ") + d.name;
    }
    return Json{{"reply", names + " turned " + (s.on ? "on" : "off") + " in the demo."}, {"action", "devices"}};
}

Json deviceStatus(store::Database& db) {
    std::string out = "Demo devices: ";
    bool first = true;
    for (const auto& d : devices::devicesInOrder(db)) {
        if (!first) out += ". ";
        first = false;
        out += d.name + (d.active ? " is on" : " is off");
    }
    return Json{{"reply", out + "."}, {"action", "devices"}};
}

}  // namespace zivo::assistant

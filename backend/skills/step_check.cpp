/*
 * Decides whether a step may be part of a custom skill, and holds the check in use.
 * deviceStepProblem serves until setStepCheck replaces it, and both accessors take the same lock.
 */
#include "backend/skills/step_check.h"

#include "backend/devices/devices.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

#include <memory>
#include <mutex>

namespace zivo::skills {
namespace {

std::mutex checkLock;
// A local static is built on first use, so the default is in place however early another file
// asks. Hold checkLock while using the reference.
StepCheck& installed() {
    static StepCheck check = deviceStepProblem;
    return check;
}

}  // namespace

std::optional<std::string> deviceStepProblem(std::string_view step, store::Database& db) {
    // "turn on the desk lamp", "switch the desk lamp off", with an optional
    // "please" and end punctuation. Words ending in "skill" switch a skill.
    static const text::Regex deviceSwitch(
        R"(^(?:turn|switch)\s+(?:(?:on|off)\s+(.+?)|(.+?)\s+(?:on|off))(?:\s+please)?[\s.!?]*$)", text::Regex::Phrase);
    static const text::Regex leadingThe(R"(^the\s+)", text::Regex::IgnoreCase);
    const auto m = deviceSwitch.search(text::strip(step));
    if (!m) return std::nullopt;
    // Only one group matches: the first for "turn on the lamp", the second for "turn the lamp
    // off".
    const std::string said = text::lower(m->matched(1) ? m->str(1) : m->str(2));
    const std::string words = text::strip(leadingThe.substitute(said, "", 1));
    if (words.ends_with("skill")) return std::nullopt;
    if (words == "all lights" || words == "all the lights") return std::nullopt;
    for (const auto& device : devices::devicesInOrder(db)) {
        if (text::lower(device.name) == words) return std::nullopt;
    }
    return "I don’t know that device.";
}

void setStepCheck(StepCheck check) {
    std::lock_guard lock(checkLock);
    installed() = std::move(check);
}

// Returns a copy, so the check itself runs without the lock held.
StepCheck stepCheck() {
    std::lock_guard lock(checkLock);
    return installed();
}

}  // namespace zivo::skills

/*
 * Turns the mood on display into the pose to hold, where no value means that no pose is held.
 * Either switch being off wins over the mood.
 */
#include "app/strip/presence_pose.h"

namespace zivo::strip {

std::optional<buddy::MascotState> presencePose(bool settingsReact, bool presenceReacts,
                                               buddy_stage::PresenceMood shownMood) {
    using buddy::MascotState;
    using buddy_stage::PresenceMood;
    if (!settingsReact || !presenceReacts) return std::nullopt;
    // There is no default case, so a compiler can warn about a mood left out here; the return
    // after the switch answers for values outside the enumerators.
    switch (shownMood) {
        case PresenceMood::idle:
            return std::nullopt;
        case PresenceMood::listening:
        case PresenceMood::goOn:
            return MascotState::listen;
        case PresenceMood::hearing:
            return MascotState::hearing;
        case PresenceMood::thinking:
            return MascotState::think;
        case PresenceMood::talking:
            return MascotState::talk;
        case PresenceMood::done:
            return MascotState::nod;
        case PresenceMood::confused:
            return MascotState::shrug;
    }
    return std::nullopt;
}

}  // namespace zivo::strip

/*
 * Gives each mascot state its text form and answers two questions about it. Names go out and come
 * back through one table, while whether a state ends by itself is read from the timeline, so
 * durations are kept in a single place.
 */
#include "app/buddy/model/mascot_state.h"

#include "app/base/enum_names.h"
#include "app/buddy/model/mascot_timeline.h"

namespace zivo::buddy {
namespace {

// The names carry no enum values, so position is the link: entry 0 is idle and the last is
// staticPose. Keep them in the enum's order.
constexpr auto kStateNames = enumNames<MascotState>({
    "idle",       "run",    "walk",   "skidPeek",       "wink",      "tripPopUp",
    "stickyNote", "tiptoe", "giggle", "spin",           "runAway",   "reminderDelivery",
    "nudge1",     "nudge2", "nudge3", "snoozeReaction", "celebrate", "exit",
    "leapIn",     "climb",  "hang",   "fall",           "dangle",    "listen",
    "hearing",    "think",  "talk",   "shrug",          "nod",       "staticPose",
});
// Compares counts; the order has to be kept by hand.
static_assert(kStateNames.size() == kAllMascotStates.size(), "every MascotState needs a name");

}  // namespace

QString mascotStateName(MascotState state) {
    return kStateNames.name(state);
}

std::optional<MascotState> mascotStateFromName(const QString& name) {
    return kStateNames.fromName(name);
}

QString toString(MascotState state) {
    return kStateNames.qualified("MascotState", state);
}

bool isOneShot(MascotState state) {
    return MascotTimeline::duration(state).has_value();
}

bool isPresence(MascotState state) {
    switch (state) {
        case MascotState::listen:
        case MascotState::hearing:
        case MascotState::think:
        case MascotState::talk:
        case MascotState::shrug:
        case MascotState::nod:
            return true;
        default:
            return false;
    }
}

}  // namespace zivo::buddy

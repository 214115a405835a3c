#pragma once

#include "app/buddy/model/mascot_event.h"
#include "app/buddy/model/mascot_state.h"

#include <span>

namespace zivo::buddy_stage {

// A moment on a state's timeline that the animation player announces.
struct MascotCue {
    double time;  // seconds from the start of the state
    buddy::MascotEvent event;
};

// The cues of a state, in time order; empty for most states.
std::span<const MascotCue> mascotCues(buddy::MascotState state);

}  // namespace zivo::buddy_stage

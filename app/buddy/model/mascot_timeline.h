#pragma once

#include "app/buddy/model/mascot_state.h"

#include <optional>

namespace zivo::buddy {

// How long each state plays and how much of the buddy's ground speed it
// carries; the owner of the animation advances time, this only answers.
struct MascotTimeline {
    // Seconds; none for a state that loops until its owner plays another.
    static std::optional<double> duration(MascotState state);
    // Share of the ground speed at `t` seconds into the state; 0 plays in place.
    static double travel(MascotState state, double t);
};

}  // namespace zivo::buddy

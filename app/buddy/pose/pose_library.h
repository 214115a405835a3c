#pragma once

#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy/pose/idle_beat.h"
#include "app/buddy/pose/pose.h"

#include <optional>

namespace zivo::buddy {

// The buddy's choreography: the pose of every state as a pure function of the
// state's time, the continuous clock, the facing, an optional gait phase and
// whether a sign is held. No state is kept between calls and nothing is
// random beyond a fixed hash of the clock, so equal inputs give equal poses.
// Nothing allocates: callers own and reuse their poses.

// Resets `pose` and fills it for `state` at `time` seconds into it. `runPhase`
// (radians) replaces the gait phase derived from `time` in running and
// walking; `holdsSign` matters only to the still pose.
void computePose(Pose& pose, MascotState state, bool holdsSign, std::optional<double> runPhase, double time,
                 double clock, double facing);

// How far the eyes are shut at a clock time, 0..1: a blink every 3.7 s for
// 0.14 s, and one more of 0.12 s every 9.1 s.
double blinkAt(double clock);

// The walking gait at a phase (radians).
void walkPose(Pose& pose, double phase);
// Climbing, `t` seconds in: hands reach up in turn, 1.3 cycles a second.
void climbPose(Pose& pose, double t);
// The vertical squash of the landing of the leap-in at `t` seconds into it
// (1 = none): down to 0.76, up to 1.05, settling at 1 by 2.4 s.
double leapSquash(double t);
// The head nod of the hearing state, 0..1: one nod every 1.4 s.
double presenceNod(double t);

// The pose of a frame before mood and mouth: its state's pose, cross-faded
// from the previous state's (computed into `scratch`) while a blend runs.
void fillFramePose(Pose& pose, Pose& scratch, const MascotFrame& frame);

}  // namespace zivo::buddy

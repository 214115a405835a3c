#pragma once

#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy/pose/pose.h"
#include "app/buddy/rig/rig_pose.h"
#include "app/buddy/sprite/boy_frame.h"

namespace zivo::buddy {

class RigMotion;

// How the boy looks at one instant: the sprite frame (perhaps cross-faded
// with its neighbour), the face laid over the head, the mirroring, and the
// rig pose when the body is drawn from the rig. Scratch the renderer rewrites
// on every paint; the frames and faces point into the constant tables.
struct BoyLook {
    const BoyFrame* frame = nullptr;
    const BoyFace* face = nullptr;
    bool flip = false;    // mirrored, facing -x
    double rock = 0;      // radians, about the ground point
    double faceTilt = 0;  // radians, about 20 units below the head point
    const BoyFrame* nextFrame = nullptr;
    bool nextFlip = false;
    double mix = 0;  // weight of nextFrame, 0..1
    bool mainOnTop = false;
    RigPose* rigPose = nullptr;  // the caller's rig pose, when the rig draws the body

    // Same frame, face and mirroring, and either no rig on both or the same rig view.
    bool sameAs(const BoyLook& other) const;
};

// The sprite look of `state` at `t` seconds into it; adjusts a few of the
// pose's fields for states that shake or bob the figure.
void lookFor(BoyLook& look, MascotState state, Pose& pose, double t, double facing);

// When the rig is loaded (`motion` set) and the state has a gait: poses
// `rigPose` by it, points the look at it and takes the body's motion off the
// pose, since the rig carries it. Answers whether it did.
bool applyRigLook(BoyLook& look, RigMotion* motion, MascotState state, Pose& pose, const MascotFrame& frame, double t,
                  RigPose& rigPose);

// What speaking and the mood impose: a talking idle boy turns to the viewer,
// the frontal frame takes the face of the mouth or the mood, and a speaking
// figure bobs with its mouth.
void applyExpression(BoyLook& look, MascotState state, const MascotFrame& frame, Pose& pose);

// How much idle motion the rig shows at clock `c`: it settles in the second
// before a sideways glance and resumes over the second after one.
double rigIdleAmount(double c);

}  // namespace zivo::buddy

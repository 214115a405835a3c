#pragma once

namespace zivo::buddy {

// The climbing gait's height curve, which the climb-in entrance also lifts
// the buddy by so that he rises in step with his climbing arms.
struct RigGait {
    // The height in design units climbed after `steps` steps: 24 a step,
    // eased within each step so that the body rises fastest while the arms
    // pull (0.45 of the mean speed at a step's ends, 1.55 in its middle).
    // Never decreases.
    static double climbRise(double steps);
    // The height of a hand grip above its step, about 122.674 units.
    static double climbReach();
};

}  // namespace zivo::buddy

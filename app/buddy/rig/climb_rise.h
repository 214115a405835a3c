#pragma once

namespace zivo::buddy {

// The height in design units climbed after `steps` steps of the climbing
// gait: 24 a step, eased within each step so that the body rises fastest
// while the arms pull (0.45 of the mean speed at a step's ends, 1.55 in its
// middle). Never decreases.
double climbRise(double steps);

}  // namespace zivo::buddy

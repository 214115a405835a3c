/*
 * Returns a pose to its defaults but keeps both reach values.
 */
#include "app/buddy/pose.h"

namespace zivo::buddy {

void Pose::reset() {
    const double upper = reachUpper, lower = reachLower;
    *this = Pose{};
    reachUpper = upper;
    reachLower = lower;
}

}  // namespace zivo::buddy

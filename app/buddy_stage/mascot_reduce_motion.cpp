/*
 * A forced stop wins over the desktop's setting, and a null environment means motion is allowed.
 */
#include "app/buddy_stage/mascot_reduce_motion.h"

namespace zivo::buddy_stage {

bool mascotReduceMotion(const platform::PlatformAppearance* environment, bool force) {
    if (force) return true;
    return environment && environment->current().reducedMotion;
}

}  // namespace zivo::buddy_stage

#include "app/buddy_stage/mascot_reduce_motion.h"

namespace zivo::buddy_stage {

bool mascotReduceMotion(const platform::MotionPreference* environment, bool force) {
    if (force) return true;
    return environment && environment->animationsDisabled();
}

}  // namespace zivo::buddy_stage

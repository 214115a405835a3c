/*
 * Names the climb phases from one table, whose strings stand in the same order as the enumerators.
 */
#include "app/buddy_stage/climb_sample.h"

#include "app/base/enum_names.h"

namespace zivo::buddy_stage {

namespace {
constexpr auto kClimbPhaseNames = enumNames<ClimbPhase>({"run", "jump", "climb", "hang", "fall", "land", "done"});
}

QString climbPhaseName(ClimbPhase phase) {
    return kClimbPhaseNames.name(phase);
}

}  // namespace zivo::buddy_stage

#pragma once

#include "app/buddy_stage/active_buddy.h"

#include <QString>

namespace zivo::buddy_stage {

// "strip", "returning", "stage", "climbing", "dragging": as log lines and
// probes write a place.
QString buddyPlaceName(BuddyPlace place);

}  // namespace zivo::buddy_stage

#pragma once

#include "app/buddy_stage/active_buddy.h"

#include <QString>

#include <optional>

namespace zivo::probe {

// Moves the buddy to `place` (strip, returning, stage, climbing, dragging) by
// the calls that lead there; the error text for any other name.
std::optional<QString> moveBuddyTo(buddy_stage::ActiveBuddy& buddy, const QString& place);

}  // namespace zivo::probe

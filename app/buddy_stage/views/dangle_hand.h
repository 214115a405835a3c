#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_renderer.h"

#include <QPointF>

namespace zivo::buddy_stage {

// The point in design units, relative to his feet, by which the buddy hangs
// from the pointer, as `renderer` draws him dangling (the character's own
// renderer when none is given).
QPointF dangleHandFor(buddy::MascotCharacter character, const buddy::MascotRenderer* renderer = nullptr);

}  // namespace zivo::buddy_stage

#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/buddy_drag.h"

#include <QPainter>
#include <QRectF>

namespace zivo::buddy_stage {

// The carry's drawing at one instant: the dust of the landing (`dustTime`
// seconds after it; below 0 before), then the buddy hanging upright beneath
// his grip with the canvas turned by the swing, or standing squashed on the
// floor.
class DragPainter {
public:
    static void paint(QPainter& canvas, const BuddyDrag& drag, double dustTime, buddy::MascotCharacter character,
                      const buddy::Outfit& outfit);
    // The part of the overlay that paint touches for the same instant.
    static QRectF paintedArea(const BuddyDrag& drag, double dustTime);
};

}  // namespace zivo::buddy_stage

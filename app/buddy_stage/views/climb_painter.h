#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/climb_plan.h"

#include <QPainter>
#include <QRectF>

namespace zivo::buddy_stage {

// The climb-in entrance's drawing at one instant of its plan: the dust of the
// landing, then the buddy, shown only while `active` and not yet done.
class ClimbPainter {
public:
    // Whether the buddy is drawn at `clock`.
    static bool showsBuddy(const ClimbPlan& plan, double clock, bool active);
    static void paint(QPainter& canvas, const ClimbPlan& plan, double clock, bool active,
                      buddy::MascotCharacter character, const buddy::Outfit& outfit);
    // The part of the overlay that paint touches for the same instant.
    static QRectF paintedArea(const ClimbPlan& plan, double clock, bool active);
};

}  // namespace zivo::buddy_stage

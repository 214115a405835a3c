/*
 * Draws one instant of a climb from the plan and a clock value, keeping no state between calls.
 * Dust progress comes from one helper for both painting and bounds, so the two agree.
 */
#include "app/buddy_stage/views/climb_painter.h"

#include "app/buddy/sprite/renderer_for_character.h"
#include "app/buddy_stage/views/paint_buddy_at.h"
#include "app/buddy_stage/views/paint_landing_dust.h"

namespace zivo::buddy_stage {

namespace {

constexpr double kDustTime = 0.5;

// The dust's progress at `clock`: from the end of the fall over half a
// second; nothing before the fall.
double dustProgress(const ClimbPlan& plan, double clock) {
    const auto start = plan.fallStart();
    if (!start) return -1;
    // Negative during the fall, 0 at touchdown and 1 half a second later: a fall from 2.0 lasting
    // 0.4 gives 0.5 at clock 2.65.
    return (clock - *start - plan.fallTime()) / kDustTime;
}

}  // namespace

bool ClimbPainter::showsBuddy(const ClimbPlan& plan, double clock, bool active) {
    return active && plan.at(clock).phase != ClimbPhase::done;
}

void ClimbPainter::paint(QPainter& canvas, const ClimbPlan& plan, double clock, bool active,
                         buddy::MascotCharacter character, const buddy::Outfit& outfit) {
    // Dust goes first so that the buddy covers it, and it is drawn even when he is not active.
    paintLandingDust(canvas, plan.targetFeet(), plan.targetUnit(), dustProgress(plan, clock));
    const ClimbSample sample = plan.at(clock);
    if (active && sample.phase != ClimbPhase::done)
        paintBuddyAt(canvas, buddy::rendererForCharacter(character), sample, character, outfit);
}

QRectF ClimbPainter::paintedArea(const ClimbPlan& plan, double clock, bool active) {
    QRectF area = landingDustBounds(plan.targetFeet(), plan.targetUnit(), dustProgress(plan, clock));
    // Must use the same condition as paint, or the area would miss him or cover too much.
    if (showsBuddy(plan, clock, active)) area |= buddyPaintBounds(plan.at(clock));
    return area;
}

}  // namespace zivo::buddy_stage

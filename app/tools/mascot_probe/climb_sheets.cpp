/*
 * Draws contact sheets of the climb and of the drag by running the real models at a fixed frame
 * step and painting chosen moments. A climb plan can be sampled at any time once played, so two
 * plans serve all the climb cells, each cell holding its own clock. A carry shows only its present
 * state, so each drag cell gets a fresh one, run forward to its moment while the sheet is built.
 * Cells are painted later and keep their plan or carry alive through shared pointers.
 */
#include "app/buddy_stage/buddy_drag.h"
#include "app/buddy_stage/climb_plan.h"
#include "app/buddy_stage/views/climb_painter.h"
#include "app/buddy_stage/views/dangle_hand.h"
#include "app/buddy_stage/views/drag_painter.h"
#include "app/tools/mascot_probe/contact_sheet.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <memory>

namespace zivo::probe {
namespace {

using buddy::MascotCharacter;
using buddy_stage::BuddyDrag;
using buddy_stage::ClimbPhase;
using buddy_stage::ClimbPlan;
using buddy_stage::DragPhase;

// A fixed step instead of real time, so each run simulates the same frames. The 1.0 matters: 1 /
// 60 in integers would be 0 and the loops would never advance.
constexpr double kFrame = 1.0 / 60;
constexpr QSize kCell{220, 260};
// At this zoom a 220 x 260 cell shows about 137 x 162 points of the overlay.
constexpr double kZoom = 1.6;
// A 1440 x 900 display with the strip window along its bottom and the
// pop-up's scene on the right, three quarters of a design unit a point.
const QSizeF kOverlay(1440, 900);
// 756 + 144 = 900, so the strip ends exactly at the display's bottom edge.
const QRectF kStrip(0, 756, 1440, 144);
const QRectF kScene(1040, 260, 210, 285);
// The feet stand at y 895.2, a little above the bottom edge, since y grows downwards.
constexpr double kGround = 900 - 4.8;

// The screen's edges, the strip and the pop-up's scene, faintly, for orientation.
void paintSurroundings(QPainter& canvas) {
    canvas.save();
    // Clears any brush left on the canvas; otherwise the rectangles would be filled instead of
    // outlined.
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(QColor(0x9A, 0x94, 0xC0), 2));
    canvas.drawRect(QRectF(QPointF(0, 0), kOverlay));
    canvas.setPen(QPen(QColor(0xC8, 0xC2, 0xE4), 1.5, Qt::DashLine));
    canvas.drawRect(kStrip);
    canvas.drawRect(kScene);
    canvas.restore();
}

// The overlay around `focus`, zoomed.
void paintAround(QPainter& canvas, QSizeF cell, QPointF focus, const std::function<void(QPainter&)>& paint,
                 double zoom = kZoom) {
    canvas.save();
    // Painter transforms apply to points in reverse order: the focus moves to the origin, is
    // scaled, and then lands in the middle of the cell. In a 220 x 260 cell at zoom 1.6, a point
    // 10 to the right of the focus is drawn at x 126, with the focus at 110.
    canvas.translate(cell.width() / 2, cell.height() / 2);
    canvas.scale(zoom, zoom);
    canvas.translate(-focus);
    // Drawn first, so that the figure covers the guide lines.
    paintSurroundings(canvas);
    paint(canvas);
    canvas.restore();
}

// A plan played at 60 frames a second to the end, released `hangFor`
// seconds after the climb ends.
std::shared_ptr<ClimbPlan> playedPlan(bool quick, QPointF start, double hangFor) {
    // The wait ends on the first frame whose clock has reached the climb's end plus `hangFor`, so
    // the release can come up to one frame late. It ends sooner if the plan is already released.
    auto plan = std::make_shared<ClimbPlan>(
        ClimbPlan::Inputs{.quick = quick, .overlaySize = kOverlay, .start = start, .scene = kScene, .ground = kGround});
    while (!plan->released() && plan->clock() < plan->climbEnd() + hangFor) plan->advance(kFrame);
    // The plan is then played until done, because the sheets read the fall's start and the
    // landing's end without checking that they are set.
    plan->release();
    while (plan->phase() != ClimbPhase::done) plan->advance(kFrame);
    return plan;
}

Cell climbCell(const QString& label, std::shared_ptr<ClimbPlan> plan, double clock, MascotCharacter character) {
    return {label, [plan, clock, character](QPainter& canvas, QSizeF size) {
                // On the stage the whole scene is in view; elsewhere he is, close up.
                const auto sample = plan->at(clock);
                const QRectF scene = plan->scene();
                // Takes in the landing and what follows it, so it depends on the order in which
                // ClimbPhase declares its values.
                const bool landed = sample.phase >= ClimbPhase::land;
                // Before the landing the view centres on the body rather than the feet: at scale
                // 0.75 the focus is 36 points above them.
                const QPointF focus = landed ? scene.center() : sample.feet - QPointF(0, 48 * sample.scale);
                // The smaller ratio lets the scene fit both ways, with a 5 % margin. For a 210 x
                // 285 scene in a 220 x 260 cell the height decides: 0.95 * 260 / 285 is about
                // 0.87.
                const double zoom =
                    landed ? 0.95 * std::min(size.width() / scene.width(), size.height() / scene.height()) : kZoom;
                paintAround(
                    canvas, size, focus,
                    [&](QPainter& c) { buddy_stage::ClimbPainter::paint(c, *plan, clock, true, character, {}); }, zoom);
            }};
}

// The whole display with the path of his feet and him at a few instants.
Cell climbOverview(const QString& label, std::shared_ptr<ClimbPlan> plan, MascotCharacter character) {
    return {label, [plan, character](QPainter& canvas, QSizeF size) {
                // The display is fitted by width and centred in height: 220 / 1440 is about 0.153,
                // which makes it 137.5 high and leaves 61.25 above and below in a 260 high cell.
                const double zoom = size.width() / kOverlay.width();
                canvas.save();
                canvas.translate(0, (size.height() - kOverlay.height() * zoom) / 2);
                canvas.scale(zoom, zoom);
                paintSurroundings(canvas);
                QPainterPath path(plan->at(0).feet);
                const double end = *plan->landEnd();
                // Starts one frame in because the path already begins at time 0. The last point
                // may fall just short of the landing's end, but the figure below is painted at
                // that exact time.
                for (double t = kFrame; t <= end; t += kFrame) path.lineTo(plan->at(t).feet);
                canvas.setPen(QPen(QColor(0xE0, 0x6A, 0x9B), 3));
                canvas.drawPath(path);
                // Start, end of the jump, mid-climb, hanging, mid-fall and landed. The hanging
                // instant is half a second after the climb, so the plan must have been played with
                // a longer hang than that.
                for (const double t : {0.0, plan->jumpEnd(), (plan->jumpEnd() + plan->climbEnd()) / 2,
                                       plan->climbEnd() + 0.5, *plan->fallStart() + plan->fallTime() / 2, end})
                    buddy_stage::ClimbPainter::paint(canvas, *plan, t, true, character, {});
                canvas.restore();
            }};
}

// The girl climbs in slowly before the reminder is due; the boy quickly,
// without a pre-roll; both with the dust of the landing.
SheetLayout climbSheet() {
    SheetLayout sheet{kCell, 5, {}};
    // The one-second hang leaves room for the cells at +0.8 s, which would otherwise show the
    // fall. The boy's last two cells reuse this plan, since the character matters only when
    // painting.
    const auto longPlan = playedPlan(false, {900, kGround}, 1.0);
    sheet.cells.push_back(climbOverview(QStringLiteral("long climb, whole screen"), longPlan, MascotCharacter::girl));
    const double jumpEnd = longPlan->jumpEnd(), climbEnd = longPlan->climbEnd();
    const double fallStart = *longPlan->fallStart(), fallTime = longPlan->fallTime();
    const double fallEnd = fallStart + fallTime;
    // Times are on the plan's clock and derived from its own milestones, so the cells follow when
    // the plan's timing changes. With a jump ending at 2 and a climb at 6, the two climb cells
    // would fall at 3 and 5.
    const struct {
        const char* label;
        double t;
    } longSteps[] = {
        {"run", 0.3},
        {"jump", longPlan->runTime() + longPlan->jumpTime() / 2},
        {"climb 1/4", jumpEnd + (climbEnd - jumpEnd) / 4},
        {"climb 3/4", jumpEnd + (climbEnd - jumpEnd) * 3 / 4},
        {"hang +0.1 s, blending", climbEnd + 0.1},
        {"hang +0.8 s", climbEnd + 0.8},
        {"fall 20 %", fallStart + fallTime * 0.2},
        {"fall 50 %", fallStart + fallTime * 0.5},
        {"fall 85 %", fallStart + fallTime * 0.85},
        {"land +0.05 s, dust", fallEnd + 0.05},
        {"land +0.25 s, dust", fallEnd + 0.25},
        {"done +0.45 s, dust", fallEnd + 0.45},
    };
    // Step labels are read as Latin-1, so they should stay plain ASCII; the dot between the parts
    // comes from the QStringLiteral.
    for (const auto& step : longSteps)
        sheet.cells.push_back(climbCell(QStringLiteral("long · %1").arg(QLatin1String(step.label)), longPlan, step.t,
                                        MascotCharacter::girl));
    // Released as soon as the climb ends, which is why this series has no hanging cell.
    const auto quickPlan = playedPlan(true, {300, kGround}, 0);
    const double quickFall = *quickPlan->fallStart(), quickFallTime = quickPlan->fallTime();
    const struct {
        const char* label;
        double t;
    } quickSteps[] = {
        {"run", quickPlan->runTime() / 2},
        {"jump", quickPlan->runTime() + quickPlan->jumpTime() / 2},
        {"climb", (quickPlan->jumpEnd() + quickPlan->climbEnd()) / 2},
        {"fall 50 %", quickFall + quickFallTime / 2},
        {"land +0.1 s, dust", quickFall + quickFallTime + 0.1},
    };
    for (const auto& step : quickSteps)
        sheet.cells.push_back(climbCell(QStringLiteral("quick · boy · %1").arg(QLatin1String(step.label)), quickPlan,
                                        step.t, MascotCharacter::boy));
    sheet.cells.push_back(
        climbCell(QStringLiteral("long · boy · climb"), longPlan, (jumpEnd + climbEnd) / 2, MascotCharacter::boy));
    sheet.cells.push_back(
        climbCell(QStringLiteral("long · boy · hang"), longPlan, climbEnd + 0.8, MascotCharacter::boy));
    return sheet;
}

// The pointer, an arrow with its tip at `tip`.
void paintPointer(QPainter& canvas, QPointF tip) {
    // The tip is the polygon's origin, so moving the canvas to `tip` is enough to place it.
    static const QPolygonF arrow{{QPointF(0, 0), QPointF(0, 17), QPointF(4, 13), QPointF(7, 20), QPointF(9.5, 19),
                                  QPointF(6.5, 12), QPointF(12, 12), QPointF(0, 0)}};
    canvas.save();
    canvas.translate(tip);
    canvas.setPen(QPen(Qt::black, 1));
    canvas.setBrush(Qt::white);
    canvas.drawPolygon(arrow);
    canvas.restore();
}

// A carry and its landing dust as the drag view steps them.
struct Carry {
    BuddyDrag drag;
    // Negative means that no dust has been raised yet; from the landing on it is the dust's age in
    // seconds.
    double dustTime = -1;

    // Runs whole frames, rounding up: 0.1 s is 6 ticks and 0.03 s is 2. The tiny tolerance keeps
    // rounding errors in the summed time from adding an extra tick.
    void frames(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            drag.tick(kFrame);
            // Ageing comes before starting, so the dust is exactly 0 on the frame of the landing
            // and one frame old on the next. The phase test takes in later phases too, in case a
            // tick passes beyond the landing.
            if (dustTime >= 0) dustTime += kFrame;
            if (dustTime < 0 && drag.phase() >= DragPhase::land) dustTime = 0;
        }
    }
};

Cell dragCell(const QString& label, std::shared_ptr<Carry> carry, MascotCharacter character) {
    return {label, [carry, character](QPainter& canvas, QSizeF size) {
                const BuddyDrag& drag = carry->drag;
                // He hangs below the pivot, so the view is centred 60 units beneath it to show the
                // body.
                const QPointF focus = drag.pivot() + QPointF(0, BuddyDrag::kUnit * 60);
                paintAround(canvas, size, focus, [&](QPainter& c) {
                    buddy_stage::DragPainter::paint(c, drag, carry->dustTime, character, {});
                    // The pointer is shown only up to dangling, while he is still held; this
                    // relies on the order of DragPhase.
                    if (drag.phase() <= DragPhase::dangle) paintPointer(c, drag.target());
                });
            }};
}

// Picked up at x 700 of the strip; `script` moves the pointer and lets go.
std::shared_ptr<Carry> carried(MascotCharacter character, const std::function<void(Carry&)>& script) {
    auto carry = std::make_shared<Carry>(
        Carry{BuddyDrag::fromStrip(kOverlay, kStrip, 700, QPointF(704, 80), buddy_stage::dangleHandFor(character))});
    // The script runs now, not when the cell is painted, so painting finds the carry already at
    // its final moment.
    script(*carry);
    return carry;
}

// The carry of each buddy: picked up, swinging both ways, calm and
// cheerful, let go, landing with a squash and a puff of dust.
SheetLayout dragSheet() {
    SheetLayout sheet{kCell, 4, {}};
    for (const auto character : {MascotCharacter::girl, MascotCharacter::boy}) {
        const QString who = character == MascotCharacter::girl ? QStringLiteral("girl") : QStringLiteral("boy");
        // Captures the loop's variables by reference, which holds because it is called only within
        // the same turn; the cell it stores has its own copies.
        const auto cell = [&](const char* label, const std::function<void(Carry&)>& script) {
            sheet.cells.push_back(
                dragCell(who + QStringLiteral(" · ") + QLatin1String(label), carried(character, script), character));
        };
        cell("grab 0.1 s", [](Carry& c) {
            c.drag.move({700, 700});
            c.frames(0.1);
        });
        // One second at rest lets the swing settle before the pointer jumps 300 points to the
        // right. Only 8 ticks follow, so he still trails behind.
        cell("pulled right: swings back", [](Carry& c) {
            c.drag.move({700, 500});
            c.frames(1.0);
            c.drag.move({1000, 500});
            c.frames(0.12);
        });
        // The same pull as before, but watched for 21 ticks, long enough to see him swing on after
        // the pointer has stopped.
        cell("stopped: swings on", [](Carry& c) {
            c.drag.move({700, 500});
            c.frames(1.0);
            c.drag.move({1000, 500});
            c.frames(0.35);
        });
        cell("hanging calm 2 s, excited", [](Carry& c) {
            c.drag.move({700, 500});
            c.frames(2.0);
        });
        // The release is given a velocity, 300 to the right and none downwards, and just 2 ticks
        // follow so that he is still in the air.
        cell("let go: falling", [](Carry& c) {
            c.drag.move({700, 500});
            c.frames(2.0);
            c.drag.release({300, 0});
            c.frames(0.03);
        });
        // Ticks singly until the drop is over, so the 0.1 s counts from the landing however long
        // the fall took. Going through frames() rather than the drag itself also starts the dust.
        cell("landing 0.1 s: squash", [](Carry& c) {
            c.drag.move({700, 500});
            c.frames(2.0);
            c.drag.release({300, 0});
            while (c.drag.phase() == DragPhase::drop) c.frames(kFrame);
            c.frames(0.1);
        });
        cell("landing 0.3 s, dust", [](Carry& c) {
            c.drag.move({700, 500});
            c.frames(2.0);
            c.drag.release({300, 0});
            while (c.drag.phase() == DragPhase::drop) c.frames(kFrame);
            c.frames(0.3);
        });
        // Here the time counts from the release, so the 48 ticks have to cover both the fall and
        // the landing.
        cell("done", [](Carry& c) {
            c.drag.move({700, 500});
            c.frames(2.0);
            c.drag.release({300, 0});
            c.frames(0.8);
        });
    }
    return sheet;
}

[[maybe_unused]] const bool climbRegistered = registerSheet("climb", &climbSheet);
[[maybe_unused]] const bool dragRegistered = registerSheet("drag", &dragSheet);

}  // namespace
}  // namespace zivo::probe

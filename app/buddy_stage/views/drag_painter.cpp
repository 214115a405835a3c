/*
 * Turns the drag's state into a sample for the shared buddy drawing, in one of two ways: hanging,
 * where the canvas is rotated about the grip, or on the floor, where he is squashed instead.
 * Painting and bounds share the same helpers so that the repaint area matches what is drawn.
 */
#include "app/buddy_stage/views/drag_painter.h"

#include "app/buddy/sprite/renderer_for_character.h"
#include "app/buddy_stage/views/paint_buddy_at.h"
#include "app/buddy_stage/views/paint_landing_dust.h"

#include <QTransform>

namespace zivo::buddy_stage {

namespace {

constexpr double kDragDustTime = 0.5;

bool hanging(const BuddyDrag& drag) {
    return drag.phase() == DragPhase::grab || drag.phase() == DragPhase::dangle || drag.phase() == DragPhase::drop;
}

// Hanging he is drawn upright beneath his grip and the canvas takes the
// swing; on the floor he stands where the sample has him.
ClimbSample drawnSample(const BuddyDrag& drag) {
    ClimbSample sample = drag.sample();
    sample.tilt = 0;
    if (hanging(drag)) {
        // Places the feet so that the hand falls on the pivot: a hand at (0, -128) puts them 128
        // units, scaled by kUnit, straight below it.
        sample.feet = drag.pivot() - BuddyDrag::kUnit * drag.hand();
    } else {
        sample.swing = 0;
    }
    return sample;
}

// Qt applies the last call to a point first: the grip moves to the origin, the turn happens there,
// and the grip moves back. The pivot itself therefore stays put.
QTransform swingAboutGrip(const BuddyDrag& drag) {
    QTransform transform;
    transform.translate(drag.pivot().x(), drag.pivot().y());
    transform.rotateRadians(drag.angle());
    transform.translate(-drag.pivot().x(), -drag.pivot().y());
    return transform;
}

QPointF dustFeet(const BuddyDrag& drag) {
    return {drag.feet().x(), drag.floor()};
}

}  // namespace

void DragPainter::paint(QPainter& canvas, const BuddyDrag& drag, double dustTime, buddy::MascotCharacter character,
                        const buddy::Outfit& outfit) {
    if (dustTime >= 0) paintLandingDust(canvas, dustFeet(drag), BuddyDrag::kUnit, dustTime / kDragDustTime);
    buddy::MascotRenderer& renderer = buddy::rendererForCharacter(character);
    const ClimbSample sample = drawnSample(drag);
    if (hanging(drag)) {
        canvas.save();
        // Passing true combines the swing with the transform the canvas already has instead of
        // replacing it.
        canvas.setTransform(swingAboutGrip(drag), true);
        paintBuddyAt(canvas, renderer, sample, character, outfit);
        canvas.restore();
    } else {
        paintBuddyAt(canvas, renderer, sample, character, outfit, drag.squash());
    }
}

QRectF DragPainter::paintedArea(const BuddyDrag& drag, double dustTime) {
    const ClimbSample sample = drawnSample(drag);
    // Mapping the turned rectangle gives its upright bounding box, so the area grows with the
    // swing.
    QRectF area = hanging(drag) ? swingAboutGrip(drag).mapRect(buddyPaintBounds(sample))
                                : buddyPaintBounds(sample, drag.squash());
    if (dustTime >= 0) area |= landingDustBounds(dustFeet(drag), BuddyDrag::kUnit, dustTime / kDragDustTime);
    return area;
}

}  // namespace zivo::buddy_stage

/*
 * Draws a buddy for one climb sample, either as a whole scene in a given rectangle or as a
 * character box standing on the sample's feet. For the box, placeBuddy() divides tilt, squash and
 * blending between the frame and the canvas, and boxTransform() carries out the canvas's share.
 * buddyPaintBounds() uses the same geometry, widened by a margin, to tell how much a drawing
 * covers.
 */
#include "app/buddy_stage/views/paint_buddy_at.h"

#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/sprite/image_mascot_renderer.h"
#include "app/buddy/sprite/mascot_images.h"

#include <QTransform>

#include <cmath>
#include <numbers>

namespace zivo::buddy_stage {

using buddy::MascotFrame;
using buddy::MascotLayout;

namespace {

// The height above his feet he turns about, in design units.
constexpr double kTiltPivot = 75;
// Hats, held things, moods and flying hair reach this far beyond the box,
// in design units.
constexpr double kReach = 40;

// The comparisons are negated so that NaN also counts as nothing to draw. A scene is judged by its
// rectangle alone, and the scale matters only without one.
bool drawsNothing(const ClimbSample& sample) {
    if (sample.scene) return !(sample.scene->width() > 0 && sample.scene->height() > 0);
    return !(sample.scale > 0) || !std::isfinite(sample.scale);
}

// True only for an image renderer while there is a current image set; otherwise the canvas does
// the squashing.
bool drawnFromImages(const buddy::MascotRenderer& renderer) {
    return dynamic_cast<const buddy::ImageMascotRenderer*>(&renderer) && buddy::MascotImages::current();
}

// Canvas coordinates of the character box: turned about his middle by
// `tilt`, then squashed about his feet.
QTransform boxTransform(const ClimbSample& sample, double tilt, double squash) {
    QTransform transform;
    if (tilt != 0) {
        const QPointF pivot(sample.feet.x(), sample.feet.y() - kTiltPivot * sample.scale);
        transform.translate(pivot.x(), pivot.y());
        transform.rotateRadians(tilt);
        transform.translate(-pivot.x(), -pivot.y());
    }
    // QTransform applies the latest call to a point first, so the upright box is squashed about
    // the feet and the result is then turned.
    if (squash != 1) {
        transform.translate(sample.feet.x(), sample.feet.y());
        // Width grows by three quarters of the height lost: a squash of 0.8 gives 0.8 of the
        // height and 1.15 of the width.
        transform.scale((1 - squash) * 0.75 + 1, squash);
        transform.translate(-sample.feet.x(), -sample.feet.y());
    }
    return transform;
}

QRectF characterBox(const ClimbSample& sample) {
    const QSizeF size = buddy::designSize(MascotLayout::character) * sample.scale;
    // Shifts the box so that its ground point lands exactly on the feet.
    return QRectF(sample.feet - buddy::groundFor(MascotLayout::character, size), size);
}

// What every drawing of a sample shows: his state and its time (also the
// clock and his mood's time), who he is, what he wears and where he faces.
MascotFrame sampleFrame(const ClimbSample& sample, buddy::MascotCharacter character, const buddy::Outfit& outfit,
                        MascotLayout layout) {
    return {.state = sample.state,
            .stateTime = sample.time,
            .clock = sample.time,
            .character = character,
            .outfit = outfit,
            .facing = sample.facing,
            .layout = layout,
            .emotion = sample.emotion,
            .emotionTime = sample.time};
}

}  // namespace

BuddyPlacement placeBuddy(const ClimbSample& sample, buddy::MascotCharacter character, const buddy::Outfit& outfit,
                          double squash, bool fromImages) {
    // A hanging buddy drawn from images gets no tilt from the canvas; his swing still reaches the
    // renderer through the frame below.
    BuddyPlacement placed{.frame = sampleFrame(sample, character, outfit, MascotLayout::character),
                          .tilt = fromImages && sample.state == buddy::MascotState::hang ? 0 : sample.tilt,
                          .canvasSquash = squash};
    placed.frame.runPhase = sample.runPhase;
    placed.frame.swing = sample.swing;
    // The squash goes into the frame or onto the canvas, never both, or it would be applied twice.
    // A frame that carries a squash gets no blend.
    if (fromImages && squash != 1) {
        placed.frame.squash = squash;
        placed.canvasSquash = 1;
    } else if (sample.blend < 1 && sample.blendFrom) {
        // Blending needs both a blend below 1 and a state to come from; otherwise the frame shows
        // the current state alone.
        placed.frame.previous = sample.blendFrom;
        placed.frame.previousTime = sample.blendFromTime;
        placed.frame.blend = sample.blend;
    }
    return placed;
}

void paintBuddyAt(QPainter& canvas, buddy::MascotRenderer& renderer, const ClimbSample& sample,
                  buddy::MascotCharacter character, const buddy::Outfit& outfit, double squash) {
    if (drawsNothing(sample)) return;
    if (sample.scene) {
        // A scene fills its rectangle as it is: feet, scale, tilt and squash play no part.
        const MascotFrame frame = sampleFrame(sample, character, outfit, MascotLayout::scene);
        canvas.save();
        canvas.translate(sample.scene->topLeft());
        renderer.paint(canvas, sample.scene->size(), frame);
        canvas.restore();
        return;
    }
    const BuddyPlacement placed = placeBuddy(sample, character, outfit, squash, drawnFromImages(renderer));
    const QRectF box = characterBox(sample);
    canvas.save();
    // Combined with the canvas's present transform, so the caller's own offset and scale still
    // hold.
    canvas.setTransform(boxTransform(sample, placed.tilt, placed.canvasSquash), true);
    canvas.translate(box.topLeft());
    renderer.paint(canvas, box.size(), placed.frame);
    canvas.restore();
}

QRectF buddyPaintBounds(const ClimbSample& sample, double squash) {
    if (drawsNothing(sample)) return {};
    if (sample.scene) {
        // The margin is in design units, so it grows with the scene: at twice the design width, 40
        // becomes 80.
        const double reach = kReach * sample.scene->width() / buddy::designSize(MascotLayout::scene).width();
        return sample.scene->adjusted(-reach, -reach, reach, reach);
    }
    const double reach = kReach * sample.scale;
    // The margin is added before the transform, so it turns and squashes with the box; mapRect
    // then gives the upright rectangle around the result.
    return boxTransform(sample, sample.tilt, squash)
        .mapRect(characterBox(sample).adjusted(-reach, -reach, reach, reach));
}

}  // namespace zivo::buddy_stage

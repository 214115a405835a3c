#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mascot_renderer.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/climb_sample.h"

#include <QPainter>
#include <QRectF>

namespace zivo::buddy_stage {

// How the character box is drawn for a sample: the frame the renderer gets,
// the canvas's tilt about his middle and squash about his feet. The boy drawn
// from his loaded images squashes his own body (the frame carries it, without
// blending) and hangs straight from his rig's hands; drawn from code, the
// canvas squashes and tilts him.
struct BuddyPlacement {
    buddy::MascotFrame frame;
    double tilt = 0;
    double canvasSquash = 1;
};
BuddyPlacement placeBuddy(const ClimbSample& sample, buddy::MascotCharacter character, const buddy::Outfit& outfit,
                          double squash, bool fromImages);

// Draws the buddy as `sample` poses him, on a canvas in overlay points: the
// character box scaled and stood on the sample's feet, tilted about his
// middle and, for `squash` other than 1, squashed about his feet (he widens by
// three quarters of what he loses in height); or, when the sample names a
// scene, fitted into it with the scene layout, as `placeBuddy` says. A sample
// of no size draws nothing.
void paintBuddyAt(QPainter& canvas, buddy::MascotRenderer& renderer, const ClimbSample& sample,
                  buddy::MascotCharacter character, const buddy::Outfit& outfit, double squash = 1);

// The part of the canvas that paintBuddyAt may touch for the same arguments,
// the turned and squashed box with room for what the buddy holds and wears
// beyond it. Empty when nothing is drawn.
QRectF buddyPaintBounds(const ClimbSample& sample, double squash = 1);

}  // namespace zivo::buddy_stage

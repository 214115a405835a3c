#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_renderer.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/climb_sample.h"

#include <QPainter>
#include <QRectF>

namespace zivo::buddy_stage {

// Draws the buddy as `sample` poses him, on a canvas in overlay points: the
// character box scaled and stood on the sample's feet, tilted about his
// middle and, for `squash` other than 1, squashed about his feet (he widens by
// three quarters of what he loses in height); or, when the sample names a
// scene, fitted into it with the scene layout. A sample of no size draws
// nothing.
void paintBuddyAt(QPainter& canvas, buddy::MascotRenderer& renderer, const ClimbSample& sample,
                  buddy::MascotCharacter character, const buddy::Outfit& outfit, double squash = 1);

// The part of the canvas that paintBuddyAt may touch for the same arguments,
// the turned and squashed box with room for what the buddy holds and wears
// beyond it. Empty when nothing is drawn.
QRectF buddyPaintBounds(const ClimbSample& sample, double squash = 1);

}  // namespace zivo::buddy_stage

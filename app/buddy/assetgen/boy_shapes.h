#pragma once

#include "app/buddy/model/character_look.h"

#include <QPointF>

class QPainter;

namespace zivo::buddy::paint {
class MascotInk;
}

namespace zivo::buddy::assetgen {

// What the face shows. `plain` is the face of the bitmaps: open eyes, a small smile.
enum class BoyExpression { plain, happy, wink, laugh, surprised, cheeky };

// The boy's shapes, each drawn in design units through the ink (filled,
// softly shaded away from the light at the upper left, outlined), at the yaw
// of `boy_body`. The head and torso are drawn where the body puts them; the
// limbs hang straight down from their pivot at the origin, as the rig's part
// images do.
namespace boy_shapes {

// `tuft`: how far a lock of hair at the back of the crown flips up above the
// head; 0 for none.
void head(QPainter& canvas, paint::MascotInk& ink, double yaw, BoyExpression expression, Argb skin, double tuft = 0);
void torso(QPainter& canvas, paint::MascotInk& ink, double yaw);
void upperArm(QPainter& canvas, paint::MascotInk& ink);
// The forearm with the hand at its end.
void forearm(QPainter& canvas, paint::MascotInk& ink);
void thigh(QPainter& canvas, paint::MascotInk& ink);
void shin(QPainter& canvas, paint::MascotInk& ink);
// The shoe around the ankle at the origin; its sole's ink ends on the ground, 6.5 below.
void foot(QPainter& canvas, paint::MascotInk& ink, double yaw);

}  // namespace boy_shapes

}  // namespace zivo::buddy::assetgen

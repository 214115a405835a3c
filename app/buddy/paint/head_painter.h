#pragma once

#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/paint/accessory_painter.h"
#include "app/buddy/paint/hat_painter.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/paint/top_painter.h"
#include "app/buddy/pose/body_context.h"

class QPainter;

namespace zivo::buddy::paint {

// The outfit painters the head step calls.
struct Dress {
    const TopPainter& top;
    const HatPainter& hat;
    const AccessoryPainter& accessory;
};

// The whole head of the vector buddy, in the upper-body frame: the top's
// layer behind the head, the girl's back hair and pigtails, ears, head,
// cheeks, eyes, brows, nose, mouth, hair, the face accessory, the hat, the
// mood's effect and the head's sparkles and dizzy stars. Reads the pose and
// look from `body`; `emotion` and `emotionTime` are the frame's mood. Leaves
// the canvas's transform as it found it.
void paintHead(QPainter& canvas, MascotInk& ink, const BodyContext& body, const Dress& dress, MascotEmotion emotion,
               double emotionTime);

}  // namespace zivo::buddy::paint

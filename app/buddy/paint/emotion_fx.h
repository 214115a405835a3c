#pragma once

#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/paint/mascot_ink.h"

class QPainter;

namespace zivo::buddy::paint {

// Draws the effect of a mood around the head, in the caller's head space:
// origin at the head centre, y down, the face features shifted by
// `faceShift`. `t` is the time since the mood began. `mirrored` is true when
// the buddy is drawn facing left, so letters are flipped back to read the
// right way. Without a visible face the blush and the tears are skipped.
void paintEmotionFx(QPainter& canvas, MascotInk& ink, MascotEmotion emotion, bool mirrored, double t, double faceShift,
                    bool faceVisible = true);

// A frowning mouth centred on the origin over a sprite face, scaled to the
// mouth width `width`: a soft patch of skin over the face's own smile, then
// the frown. A width not above 0 draws nothing.
void paintFrown(QPainter& canvas, double width);

}  // namespace zivo::buddy::paint

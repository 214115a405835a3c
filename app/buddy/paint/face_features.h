#pragma once

#include "app/buddy/model/character_look.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/pose/pose.h"

class QPainter;

namespace zivo::buddy::paint {

// The features of the vector face, in head space (origin at the head centre,
// y down, the back side -x). Each draws from the pose's face fields.

// One eye at `x`; `side` is -1 for the back eye, +1 for the front one.
void paintEye(QPainter& canvas, MascotInk& ink, const Pose& pose, const CharacterLook& look, double x, int side);

// Both brows about the face shift `f`.
void paintBrows(QPainter& canvas, MascotInk& ink, const Pose& pose, const CharacterLook& look, double f);

// The mouth of the pose, centred on the origin of mouth space.
void paintMouth(QPainter& canvas, MascotInk& ink, const Pose& pose);

}  // namespace zivo::buddy::paint

#pragma once

#include "app/buddy/paint/mascot_ink.h"

class QPainter;

namespace zivo::buddy::paint {

// A yellow sticky note centred at the canvas origin, its edge `size` units
// long: a square with its lower right corner cut off, a glue strip along the
// top and two lines of writing. Drawn bigger than 14 units it keeps the line
// weights of a 14-unit note. A size not above 0 draws nothing.
void paintStickyNote(QPainter& canvas, MascotInk& ink, double size);

}  // namespace zivo::buddy::paint

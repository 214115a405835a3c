#pragma once

#include "app/buddy/paint/mascot_ink.h"

#include <QColor>

class QPainter;

namespace zivo::buddy::paint {

// A four-pointed twinkle centred at the canvas origin, 8 units from tip to
// tip at size 1, in the colour, without outline. A size not above 0.01 draws
// nothing, so a sparkle can fade in and out through its size.
void paintSparkle(QPainter& canvas, MascotInk& ink, const QColor& color, double size);

}  // namespace zivo::buddy::paint

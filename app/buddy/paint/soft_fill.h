#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace zivo::buddy::paint {

// Fills `path` in `color` blurred by a Gaussian of `sigma` units of the
// canvas's current space (a normal blur: the shape fades out across its edge).
// The canvas has no blur of its own, so the blurred shape is drawn once into
// an image at the canvas's resolution, kept in a small cache keyed by the
// shape, colour, blur and resolution, and laid back with the current
// transform: an unchanged shape costs one image draw per frame. A sigma that
// is not above 0 fills plainly; a shape too large for an image is filled
// plainly too.
void fillSoft(QPainter& canvas, const QPainterPath& path, const QColor& color, double sigma);

// How many blurred shapes the cache holds now; for tests.
int softFillCacheSize();

}  // namespace zivo::buddy::paint

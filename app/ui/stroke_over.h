#pragma once

#include <QImage>
#include <QPainterPath>

namespace zivo::ui {

// Lays `colour` (premultiplied ARGB) over the premultiplied ARGB32 `target`
// along `path` (device pixels), as a pen `width` device pixels wide with
// round joins and caps. A pixel's coverage comes from its centre's distance
// to the path, which for a thin line is close to its exact area and costs a
// few operations a pixel: no outline of the stroke is built or rasterized.
// Only where the path turns sharply does a pixel on the turn's inside come
// out lighter than its area.
// False, with the target untouched, for another format, a width that is
// not positive and finite, or a point beyond ±32000 pixels or not finite.
bool strokePathOver(QImage& target, const QPainterPath& path, double width, QRgb colour);

}  // namespace zivo::ui

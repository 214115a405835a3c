#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>

namespace zivo::window {

// Fills `path` (device pixels) on `target` with `texture` stretched over
// `area` (device pixels), sampled bilinearly and held at its edges, in
// Source mode: each pixel becomes coverage × texture + (1 − coverage) × the
// pixel that was there. Both images premultiplied ARGB32; the target's clip
// is its own rectangle. False, with the target untouched, when the images
// are not in that format or the path cannot be rasterized.
bool fillPathStretched(QImage& target, const QPainterPath& path, const QImage& texture, const QRectF& area);

}  // namespace zivo::window

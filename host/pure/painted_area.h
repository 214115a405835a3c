#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace zivo::host::painted_area {

// The least alpha a pixel needs to be shown when no compositing manager
// blends the window: the X server would show fainter pixels (soft shadows,
// the anti-aliased rims) dark instead of faint, so they are left out.
inline constexpr int shownAlpha = 128;

// The pixels of `area` in `image` with at least shownAlpha, as rectangles in
// the image's pixels: rows painted alike share one band, bands run top to
// bottom and the rectangles of a band left to right. An image without an
// alpha channel is painted everywhere.
std::vector<QRect> rects(const QImage& image, const QRect& area);

}  // namespace zivo::host::painted_area

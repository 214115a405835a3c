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

// `shown` (the painted pixels found before, in the image's pixels) with the
// part inside `repainted` found again in `image`: a window that repaints a
// small part of itself is looked at only there. The rectangles are those of
// the region they cover, so one area always comes out the same.
std::vector<QRect> rescanned(const std::vector<QRect>& shown, const QImage& image, const QRect& repainted);

}  // namespace zivo::host::painted_area

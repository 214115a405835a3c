#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>

#include <cstdint>
#include <functional>
#include <span>

namespace zivo::ui {

// A run of pixels on one row that a path covers alike; 255 is wholly inside.
struct CoverageSpan {
    int x;
    int length;
    std::uint8_t coverage;
};

// The exact area coverage of `path`, in device pixels, within `clip`, by
// FreeType's anti-aliased rasterizer. Unlike the painter's, it never hands
// work to other threads, which on one core costs more than the fill itself.
// `row(y, spans)` is called one or more times for each row the path
// touches, each time with spans left to right. False, with nothing called,
// when the path is empty, too large for the rasterizer (32767 points) or
// cannot be rasterized.
bool forEachCoverageSpan(const QPainterPath& path, const QRect& clip,
                         const std::function<void(int y, std::span<const CoverageSpan>)>& row);

// Each byte of `pixel` × by / 255, rounded (by within 0..255).
std::uint32_t scaleChannels(std::uint32_t pixel, std::uint32_t by);

// `colour` (premultiplied ARGB) at `coverage` (0..255) laid over `pixel`.
std::uint32_t layOver(std::uint32_t pixel, QRgb colour, std::uint32_t coverage);

}  // namespace zivo::ui

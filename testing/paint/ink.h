#pragma once

#include <QImage>
#include <QRgb>

namespace zivo::testing {

// How many pixels of `image` are not fully transparent.
inline int inkIn(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) count += qAlpha(line[x]) > 0;
    }
    return count;
}

}  // namespace zivo::testing

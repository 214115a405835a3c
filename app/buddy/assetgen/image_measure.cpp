/*
 * Finds the box round an image's visible pixels by scanning it row by row.
 */
#include "app/buddy/assetgen/image_measure.h"

namespace zivo::buddy::assetgen {

QRect contentBox(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The edges start inside out, so the first counted pixel sets all four, and a `right` still at
    // -1 means there was none.
    int left = argb.width(), top = argb.height(), right = -1, bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < 8) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    // Both corners are inclusive: a single pixel gives a box of 1 by 1.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace zivo::buddy::assetgen

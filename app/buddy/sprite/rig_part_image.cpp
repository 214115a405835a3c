/*
 * Builds a chain of halved images and a tinted twin of each, then picks from the chain by drawn
 * size, so painting does no rescaling or tinting of its own.
 */
#include "app/buddy/sprite/rig_part_image.h"

#include <cmath>

namespace zivo::buddy {

RigPartImage::RigPartImage(const QImage& image) {
    QImage level = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    levels_.push_back(level);
    // Stops as soon as either side reaches one pixel: 8 by 3 gives 4 by 1 and ends.
    while (level.width() > 1 && level.height() > 1) {
        level = level.scaled(level.width() / 2, level.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        levels_.push_back(level);
    }
    for (const auto& each : levels_) tintedLevels_.push_back(tinted(each));
}

const QImage& RigPartImage::level(double drawnScale, bool farSide) const {
    const auto& chain = farSide ? tintedLevels_ : levels_;
    int index = 0;
    // A scale of 0.3 gives log2(3.33) = 1.74, so index 1, the half-size level. Scales of 1 or
    // more, and zero or less, use the full image.
    if (drawnScale > 0 && drawnScale < 1) index = static_cast<int>(std::floor(std::log2(1 / drawnScale)));
    if (index >= static_cast<int>(chain.size())) index = static_cast<int>(chain.size()) - 1;
    return chain[static_cast<size_t>(index)];
}

QImage RigPartImage::tinted(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // A red of 200 becomes 200 * 189 / 255 = 148.
            const QRgb p = row[x];
            // Premultiplied channels scale like straight ones, so alpha stays as it is.
            row[x] = qRgba(qRed(p) * 0xBD / 255, qGreen(p) * 0xBF / 255, qBlue(p) * 0xCC / 255, qAlpha(p));
        }
    }
    return out;
}

}  // namespace zivo::buddy

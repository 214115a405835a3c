/*
 * Fits the fixed design box of each layout into a real box, giving the scale and the ground point
 * that drawing and hit testing start from.
 */
#include "app/buddy/model/mascot_layout.h"

#include <algorithm>

namespace zivo::buddy {

QString mascotLayoutName(MascotLayout layout) {
    return layout == MascotLayout::scene ? QStringLiteral("scene") : QStringLiteral("character");
}

QString toString(MascotLayout layout) {
    return QStringLiteral("MascotLayout.") + mascotLayoutName(layout);
}

QSizeF designSize(MascotLayout layout) {
    return layout == MascotLayout::scene ? QSizeF(280, 380) : QSizeF(160, 200);
}

double groundOffset(MascotLayout layout) {
    return layout == MascotLayout::scene ? 12 : 10;
}

// The smaller ratio wins, so nothing sticks out: character in 320 x 300 gives min(2, 1.5) = 1.5.
double scaleFor(MascotLayout layout, QSizeF size) {
    const QSizeF design = designSize(layout);
    return std::min(size.width() / design.width(), size.height() / design.height());
}

// Spare height ends up above the buddy: in that box the ground is at (160, 300 - 10 * 1.5 = 285).
QPointF groundFor(MascotLayout layout, QSizeF size) {
    return {size.width() / 2, size.height() - groundOffset(layout) * scaleFor(layout, size)};
}

double aspectRatio(MascotLayout layout) {
    const QSizeF design = designSize(layout);
    return design.width() / design.height();
}

}  // namespace zivo::buddy

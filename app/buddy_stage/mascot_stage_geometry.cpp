/*
 * Fits the 280 x 380 scene into a stage and derives the scene, body and sign rectangles from that
 * one scale, so they stay aligned at any size.
 */
#include "app/buddy_stage/mascot_stage_geometry.h"

#include "app/buddy/model/mascot_layout.h"

#include <algorithm>

namespace zivo::buddy_stage {

double MascotStageGeometry::scaleIn(QSizeF size, double targetHeight) {
    // The tightest limit wins: a 400 x 190 stage gives 190 / 380 = 0.5, below 400 / 280 and 150 /
    // 200, so he stands 100 points tall.
    return std::min({size.width() / kSceneWidth, size.height() / kSceneHeight, targetHeight / kCharacterHeight});
}

QRectF MascotStageGeometry::sceneRect(QSizeF size) {
    const double s = scaleIn(size, kPopupTargetHeight);
    const double left = (size.width() - kSceneWidth * s) / 2;
    const double top = size.height() - kSceneHeight * s;
    return QRectF(QPointF(left, top), QPointF(left + kSceneWidth * s, size.height()));
}

MascotStageGeometry::RestRects MascotStageGeometry::restRects(QSizeF size) {
    const double s = scaleIn(size, kPopupTargetHeight);
    const double cx = size.width() / 2;
    const double gy = size.height() - s * buddy::groundOffset(buddy::MascotLayout::scene);
    return {QRectF(QPointF(cx - 52 * s, gy - 172 * s), QPointF(cx + 52 * s, gy + 6 * s)),
            QRectF(QPointF(cx - 134 * s, gy - 350 * s), QPointF(cx + 134 * s, gy - 165 * s))};
}

}  // namespace zivo::buddy_stage

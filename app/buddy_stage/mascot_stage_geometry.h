#pragma once

#include <QRectF>
#include <QSizeF>

namespace zivo::buddy_stage {

// Where the buddy stands on a stage of a given size, in the stage's points:
// the scene's design box (280 x 380 units) scaled so the character (200 units
// tall) is at most the target height, centred and standing on the bottom edge.
struct MascotStageGeometry {
    static constexpr double kSceneWidth = 280;
    static constexpr double kSceneHeight = 380;
    static constexpr double kCharacterHeight = 200;
    // The pop-up's target height, which the other views estimate with.
    static constexpr double kPopupTargetHeight = 150;
    // The width a stage takes when its room is unbounded.
    static constexpr double kUnboundedWidth = 400;

    struct RestRects {
        QRectF body;
        QRectF sign;  // the raised sign above his head
    };

    static double scaleIn(QSizeF size, double targetHeight);
    static QRectF sceneRect(QSizeF size);
    static RestRects restRects(QSizeF size);
};

}  // namespace zivo::buddy_stage

#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace zivo::buddy {

// The design box a buddy drawing is fitted into. Design units: origin at the
// ground point between the feet, x to the right, y downwards.
enum class MascotLayout {
    character,  // 160 x 200, ground 10 above the bottom: the buddy fitted closely
    scene,      // 280 x 380, ground 12 above the bottom: the buddy in a larger scene
};

QString mascotLayoutName(MascotLayout layout);
// "MascotLayout.scene"
QString toString(MascotLayout layout);

QSizeF designSize(MascotLayout layout);
// Design units from the bottom of the design box up to the ground line.
double groundOffset(MascotLayout layout);

// Uniform scale that fits the design box into `size` (0 for an empty box).
double scaleFor(MascotLayout layout, QSizeF size);
// The ground point of the box, in the box's coordinates.
QPointF groundFor(MascotLayout layout, QSizeF size);
// Design width / design height.
double aspectRatio(MascotLayout layout);

}  // namespace zivo::buddy

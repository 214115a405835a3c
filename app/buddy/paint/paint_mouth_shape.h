#pragma once

#include "app/buddy/model/mouth_shape.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace zivo::buddy {

// Paints a speaking mouth around the canvas origin, every size a multiple of
// `unit`: first a soft skin-coloured patch over the face's own mouth (an oval,
// or `patchRect` in units with rounded ends), then an open mouth with teeth and
// tongue or a closed line. The caller translates to the mouth's centre and
// picks `unit` to fit its face. A unit that is not above 0 paints nothing.
void paintMouthShape(QPainter& canvas, const MouthShape& shape, const QColor& skin, double unit,
                     const std::optional<QRectF>& patchRect = std::nullopt);

}  // namespace zivo::buddy

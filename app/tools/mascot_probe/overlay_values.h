#pragma once

// Points, sizes and rectangles as the overlay's sub-commands (climb, drag,
// landing dust) read and print them.

#include "app/base/json_value.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace zivo::probe {

// "X,Y": two numbers.
std::optional<QPointF> parsePoint(const QString& text);
// "W,H": two numbers, neither negative.
std::optional<QSizeF> parseOverlaySize(const QString& text);
// "X,Y,W,H": four numbers, the width and height not negative.
std::optional<QRectF> parseRect(const QString& text);

Json pointJson(const QPointF& point);

}  // namespace zivo::probe

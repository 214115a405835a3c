#pragma once

#include <QRectF>

class QPainter;
class QWidget;

namespace zivo::ui {

// The ring a painted control the keyboard can reach shows while it has the
// focus, on the edge of `shape`, in the theme's main colour.
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& shape, double radius);

}  // namespace zivo::ui

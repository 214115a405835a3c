#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace zivo::ui {

// The ring a painted control the keyboard can reach shows while it has the
// focus, on the edge of `shape`, in the theme's main colour (that of the
// theme its palette shows, or `colour`: a control on a page of its own
// theme whatever its palette says).
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& shape, double radius);
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& shape, double radius, const QColor& colour);

}  // namespace zivo::ui

#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace zivo::ui {

// Draws the named icon ("check", "snooze", "tune", "mic", "stop", "delete",
// "undo", "chevron", "expand", "collapse"; anything else is a check mark) in
// `box` with `colour`.
void paintControlIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour);

// The named icon as a button's 20-point icon, drawn for 2x screens.
QIcon controlIcon(const QString& name, const QColor& colour);

}  // namespace zivo::ui

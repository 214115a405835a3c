/*
 * Draws small line icons by name from strokes placed as fractions of the box's width, so one set
 * of numbers serves every size. paintControlIcon works on the caller's painter and restores its
 * state; controlIcon runs it on a transparent pixmap to make a QIcon.
 */
#include "app/ui/control_icon.h"

#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace zivo::ui {

void paintControlIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Width alone sets the scale, so the box should be square: in a flatter one the drawing would
    // run past the bottom.
    const double s = box.width();
    // The stroke grows with the icon: 2.16 thick in an 18-wide box.
    QPen pen(colour, s * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF o = box.topLeft();
    if (name == QStringLiteral("snooze")) {
        const QPointF centre = box.center() + QPointF(0, s * 0.05);
        painter.drawEllipse(centre, s * 0.36, s * 0.36);
        painter.drawLine(centre, centre + QPointF(0, -s * 0.2));
        painter.drawLine(centre, centre + QPointF(s * 0.14, s * 0.08));
        painter.drawLine(o + QPointF(s * 0.12, s * 0.18), o + QPointF(s * 0.26, s * 0.06));
        painter.drawLine(o + QPointF(s * 0.88, s * 0.18), o + QPointF(s * 0.74, s * 0.06));
    } else if (name == QStringLiteral("tune")) {
        for (int i = 0; i < 3; ++i) {
            // The lines lie at 0.22, 0.5 and 0.78 of the size; the middle one has its knob at the
            // right, the others at the left.
            const double y = s * (0.22 + 0.28 * i);
            painter.drawLine(o + QPointF(s * 0.1, y), o + QPointF(s * 0.9, y));
            painter.setBrush(colour);
            painter.drawEllipse(o + QPointF(s * (i == 1 ? 0.65 : 0.35), y), s * 0.08, s * 0.08);
            // Back to no fill, the state the other strokes start from.
            painter.setBrush(Qt::NoBrush);
        }
    } else if (name == QStringLiteral("mic")) {
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(o + QPointF(s * 0.36, s * 0.06), QSizeF(s * 0.28, s * 0.5)), s * 0.14, s * 0.14);
        painter.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree and run counter-clockwise, so half a turn from
        // 180 passes under the microphone. The cup's lowest point, 0.2 + 0.52 = 0.72, is where the
        // stem begins.
        painter.drawArc(QRectF(o + QPointF(s * 0.22, s * 0.2), QSizeF(s * 0.56, s * 0.52)), 180 * 16, 180 * 16);
        painter.drawLine(o + QPointF(s * 0.5, s * 0.72), o + QPointF(s * 0.5, s * 0.9));
        painter.drawLine(o + QPointF(s * 0.34, s * 0.9), o + QPointF(s * 0.66, s * 0.9));
    } else if (name == QStringLiteral("stop")) {
        // Without a pen the square keeps its exact size of 0.52, with no stroke added around it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(o + QPointF(s * 0.24, s * 0.24), QSizeF(s * 0.52, s * 0.52)), s * 0.08,
                                s * 0.08);
    } else if (name == QStringLiteral("delete")) {
        painter.drawLine(o + QPointF(s * 0.16, s * 0.24), o + QPointF(s * 0.84, s * 0.24));
        painter.drawLine(o + QPointF(s * 0.4, s * 0.12), o + QPointF(s * 0.6, s * 0.12));
        QPainterPath bin;
        // The path is left open at the top, under the separately drawn lid.
        bin.moveTo(o + QPointF(s * 0.26, s * 0.3));
        bin.lineTo(o + QPointF(s * 0.32, s * 0.88));
        bin.lineTo(o + QPointF(s * 0.68, s * 0.88));
        bin.lineTo(o + QPointF(s * 0.74, s * 0.3));
        painter.drawPath(bin);
    } else if (name == QStringLiteral("undo")) {
        // From the bottom, 200 degrees counter-clockwise: up the right side and a little past the
        // top.
        painter.drawArc(QRectF(o + QPointF(s * 0.2, s * 0.25), QSizeF(s * 0.62, s * 0.56)), -90 * 16, 200 * 16);
        // This line and the next meet at (0.18, 0.46) and form the arrow's corner.
        painter.drawLine(o + QPointF(s * 0.18, s * 0.46), o + QPointF(s * 0.18, s * 0.22));
        painter.drawLine(o + QPointF(s * 0.18, s * 0.46), o + QPointF(s * 0.42, s * 0.46));
    } else if (name == QStringLiteral("chevron")) {
        painter.drawPolyline(QPolygonF{o + QPointF(s * 0.38, s * 0.22), o + QPointF(s * 0.64, s * 0.5),
                                       o + QPointF(s * 0.38, s * 0.78)});
    } else if (name == QStringLiteral("expand") || name == QStringLiteral("collapse")) {
        // y points down, so a tip at 0.66 with its base at 0.34 points downwards for "expand";
        // "collapse" swaps the two and points up.
        const double tip = name == QStringLiteral("expand") ? 0.66 : 0.34;
        const double base = 1.0 - tip;
        painter.drawPolyline(
            QPolygonF{o + QPointF(s * 0.22, s * base), o + QPointF(s * 0.5, s * tip), o + QPointF(s * 0.78, s * base)});
    } else {
        // Also reached by a misspelt name, which therefore shows a check mark instead of failing.
        QPainterPath check;
        check.moveTo(o + QPointF(s * 0.15, s * 0.52));
        check.lineTo(o + QPointF(s * 0.4, s * 0.76));
        check.lineTo(o + QPointF(s * 0.86, s * 0.26));
        painter.drawPath(check);
    }
    painter.restore();
}

QIcon controlIcon(const QString& name, const QColor& colour) {
    QPixmap picture(QSize(40, 40));
    // 40 pixels at ratio 2 make 20 points. The ratio is set before the painter opens, so the box
    // below is in points and leaves a margin of 1 on each side.
    picture.setDevicePixelRatio(2);
    // A new pixmap's contents are undefined until filled.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    paintControlIcon(p, name, QRectF(1, 1, 18, 18), colour);
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(picture);
}

}  // namespace zivo::ui

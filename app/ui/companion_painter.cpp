/*
 * Paints a robot figure in fixed design coordinates, and words a label for its state. paint fits
 * the 280 x 210 canvas into the given size, then draws from back to front: halo and rings, ground
 * glow, head, face, and last the antenna and badge. Later shapes cover earlier ones, so the order
 * matters. The listening and speaking flags change only the eyes, the mouth and the label.
 */
#include "app/ui/companion_painter.h"

#include "app/ui/soft_shape.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace zivo::ui {

namespace {

// Replaces whatever alpha the colour constant carries; alpha runs from 0 to 1.
QColor withAlpha(QRgb colour, double alpha) {
    QColor c = QColor::fromRgba(colour);
    c.setAlphaF(float(alpha));
    return c;
}

QPainterPath roundedRect(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath ellipse(const QRectF& box) {
    QPainterPath path;
    path.addEllipse(box);
    return path;
}

QPen roundPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

constexpr QRgb kMint = 0xFFB6F4DC;
constexpr QRgb kLilac = 0xFFA995FF;

}  // namespace

QString CompanionPainter::label() const {
    // Speaking wins in the label when both flags are set, though paint then shows both the tall
    // eyes and the bar mouth.
    if (speaking) return QStringLiteral("Zivo is speaking");
    if (listening) return QStringLiteral("Zivo is listening");
    return QStringLiteral("Zivo, your personal companion");
}

void CompanionPainter::paint(QPainter& painter, QSizeF size) const {
    // The smaller ratio keeps the proportions: at 560 x 210 the ratios are 2 and 1, so s is 1 and
    // the canvas is moved right by 140.
    const double s = std::min(size.width() / 280, size.height() / 210);
    // Written this way round so that NaN is refused along with zero and negative sizes; it returns
    // before save, so nothing needs restoring.
    if (!(s > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved before scaling, so the offset is in the caller's units rather than in design units.
    painter.translate((size.width() - 280 * s) / 2, (size.height() - 210 * s) / 2);
    painter.scale(s, s);
    painter.setPen(Qt::NoPen);

    // The radius is half the 176-wide circle filled below, so the glow reaches zero alpha just at
    // its edge. Both stops share one colour and differ only in alpha.
    QRadialGradient halo(QPointF(140, 100), 88);
    halo.setColorAt(0, QColor::fromRgba(0x553D3D9E));
    halo.setColorAt(1, QColor::fromRgba(0x003D3D9E));
    painter.fillPath(ellipse(QRectF(52, 12, 176, 176)), halo);

    painter.strokePath(ellipse(QRectF(QPointF(22, 81), QPointF(258, 150))), QPen(withAlpha(kLilac, 0.23), 0.8));
    painter.strokePath(ellipse(QRectF(QPointF(50, 36), QPointF(230, 185))), QPen(withAlpha(kMint, 0.12), 0.8));

    for (const QPointF p : {QPointF(26, 103), QPointF(239, 92), QPointF(77, 29), QPointF(211, 176)}) {
        painter.fillPath(ellipse(QRectF(p.x() - 3, p.y() - 3, 6, 6)), QColor::fromRgba(kLilac));
        painter.strokePath(ellipse(QRectF(p.x() - 7, p.y() - 7, 14, 14)), QPen(withAlpha(kLilac, 0.2), 0.8));
    }

    const QRectF ground(QPointF(99, 181), QPointF(182, 193));
    QRadialGradient groundGlow(ground.center(), ground.width() / 2);
    groundGlow.setColorAt(0, QColor::fromRgba(0x665DF3CC));
    groundGlow.setColorAt(1, QColor::fromRgba(0x005DF3CC));
    painter.save();
    // Squashes a round glow into a flat one. The circle is 83 wide, and scaling its height by
    // 12/83 makes it 12 high; moving to the centre and back keeps it in place.
    painter.translate(ground.center());
    painter.scale(1, ground.height() / ground.width());
    painter.translate(-ground.center());
    painter.fillPath(
        ellipse(QRectF(ground.left(), ground.center().y() - ground.width() / 2, ground.width(), ground.width())),
        groundGlow);
    painter.restore();

    const QRectF head(QPointF(84, 54), QPointF(196, 166));
    // The shadow is the head's own shape 7 units lower, painted first so that only its lower rim
    // shows.
    painter.fillPath(roundedRect(head.translated(0, 7), 39), QColor::fromRgba(0x22111421));
    QLinearGradient headFill(head.topLeft(), head.bottomRight());
    headFill.setColorAt(0, QColor::fromRgba(0xFFF2F3FF));
    headFill.setColorAt(0.5, QColor::fromRgba(0xFFB8C2DF));
    headFill.setColorAt(1, QColor::fromRgba(0xFF818AAF));
    painter.fillPath(roundedRect(head, 39), headFill);
    // Inset by 1 with the radius reduced by 1 as well, which keeps the line parallel to the head's
    // edge.
    painter.strokePath(roundedRect(head.adjusted(1, 1, -1, -1), 38), QPen(QColor::fromRgba(0xCCF2EDFF), 1.2));

    // Each ear stands 6 units clear of the head, and the left one sits 14 lower than the right.
    for (const QRectF ear : {QRectF(QPointF(65, 107), QPointF(78, 136)), QRectF(QPointF(202, 93), QPointF(215, 122))}) {
        QLinearGradient earFill(ear.topLeft(), ear.topRight());
        earFill.setColorAt(0, QColor::fromRgba(0xFFD8E2FA));
        earFill.setColorAt(1, QColor::fromRgba(0xFF8A92B5));
        painter.fillPath(roundedRect(ear, 7), earFill);
    }

    const QRectF face(QPointF(96, 79), QPointF(184, 135));
    QLinearGradient faceFill(face.topLeft(), face.bottomRight());
    faceFill.setColorAt(0, QColor::fromRgba(0xFF282D4D));
    faceFill.setColorAt(1, QColor::fromRgba(0xFF101524));
    painter.fillPath(roundedRect(face, 24), faceFill);

    // The taller eyes grow by 2 both ways, from 96-107 to 94-109, so their middle stays at 101.5.
    const double eyeTop = listening ? 94 : 96, eyeHeight = listening ? 15 : 11;
    for (const double x : {118.0, 155.0}) {
        const QPainterPath eye = roundedRect(QRectF(x, eyeTop, 7, eyeHeight), 4);
        // The blurred copy goes first, as a glow behind the sharp eye.
        drawBlurredPath(painter, eye, QColor::fromRgba(kMint), 5);
        painter.fillPath(eye, QColor::fromRgba(kMint));
    }

    if (speaking) {
        const double heights[] = {3, 7, 11, 7, 3};
        for (int i = 0; i < 5; ++i) {
            // Bars 2 wide, one every 4 units from x = 130, each centred on y = 117: the tallest
            // runs from 111.5 to 122.5.
            painter.fillPath(roundedRect(QRectF(130 + 4 * i, 117 - heights[i] / 2, 2, heights[i]), 1),
                             QColor::fromRgba(kMint));
        }
    } else {
        QPainterPath smile;
        smile.moveTo(134, 116);
        // The curve only reaches halfway to its control point, so the smile's lowest point is at
        // 118.5, not 121.
        smile.quadTo(140, 121, 146, 116);
        painter.strokePath(smile, roundPen(QColor::fromRgba(kMint), 2));
    }

    painter.fillPath(roundedRect(QRectF(QPointF(123, 145), QPointF(157, 149)), 2), QColor::fromRgba(0xFFD7DEFA));
    painter.fillPath(ellipse(QRectF(138, 144.5, 4, 4)), QColor::fromRgba(0xFF7E80AE));

    QPainterPath antenna;
    // Starts on the head's top edge, at y = 54.
    antenna.moveTo(140, 54);
    antenna.lineTo(146, 40);
    painter.strokePath(antenna, QPen(QColor::fromRgba(0xFFA9B6D6), 2));
    // Glow and ball share the centre (147, 38), just past the antenna's end.
    drawBlurredPath(painter, ellipse(QRectF(142, 33, 10, 10)), QColor::fromRgba(kLilac), 5);
    painter.fillPath(ellipse(QRectF(144, 35, 6, 6)), QColor::fromRgba(kLilac));

    // An inner save, so that the badge's own move and tilt end with it and the canvas transform
    // stays.
    painter.save();
    painter.translate(213, 45);
    // QPainter::rotate takes degrees: 0.12 radians is about 6.9, clockwise because y points down.
    painter.rotate(0.12 * 180 / 3.141592653589793);
    const QPainterPath badge = roundedRect(QRectF(QPointF(-3, -5), QPointF(33, 25)), 8);
    painter.fillPath(badge, QColor::fromRgba(0x223DCDAF));
    painter.strokePath(badge, QPen(withAlpha(kMint, 0.5), 0.8));
    QPainterPath check;
    check.moveTo(7, 10);
    check.lineTo(12, 15);
    check.lineTo(23, 3);
    painter.strokePath(check, roundPen(QColor::fromRgba(kMint), 2));
    painter.restore();

    painter.restore();
}

}  // namespace zivo::ui

/*
 * Paints the status item's pictures with QPainter rather than loading them. A choice goes to
 * render, which has glyph paint the symbol on a transparent canvas and, if the memory dot is
 * wanted, copies that onto a wider canvas and adds the dot. icon repeats this at two densities and
 * packs the results into one QIcon. Coordinates are in points throughout, since each canvas
 * carries its device pixel ratio.
 */
#include "host/services/menu_bar/status_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace zivo::host::status_icons {

namespace {

constexpr qreal side = 18;
constexpr qreal dotWidth = 20;

QImage canvas(qreal width, qreal scale) {
    QImage image(QSize(qRound(width * scale), qRound(side * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

// Five rounded bars filling the rectangle: heights rise to the middle one.
void drawBars(QPainter& p, const QRectF& r) {
    constexpr std::array<qreal, 5> heights{0.36, 0.68, 1.0, 0.68, 0.36};
    // Each bar starts 1.7 bar widths after the last, so five bars span 4 × 1.7 + 1 = 7.8 widths
    // and fill the rectangle exactly.
    const qreal bar = r.width() / 7.8;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const qreal h = r.height() * heights[i];
        const QRectF rect(r.left() + static_cast<qreal>(i) * 1.7 * bar, r.center().y() - h / 2, bar, h);
        p.drawRoundedRect(rect, bar / 2, bar / 2);
    }
}

// The glyph in top-left coordinates, y downwards.
QImage glyph(status_icon::Symbol symbol, const QColor& foreground, qreal scale) {
    QImage image = canvas(side, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(foreground);
    switch (symbol) {
        case status_icon::Symbol::idleBars:
            drawBars(p, QRectF(2.0, 2.5, 14.0, 13.0));
            break;
        case status_icon::Symbol::activeBars:
            p.drawRoundedRect(QRectF(1, 1, 16, 16), 4.5, 4.5);
            // DestinationOut erases what the bars cover, leaving holes in the square. Only the
            // brush's opacity matters here, not its black.
            p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            p.setBrush(Qt::black);
            drawBars(p, QRectF(3.5, 4.0, 11.0, 10.0));
            break;
        case status_icon::Symbol::finished: {
            p.drawEllipse(QRectF(1, 1, 16, 16));
            p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            QPainterPath check;
            check.moveTo(5.2, 9.2);
            check.lineTo(7.9, 11.9);
            check.lineTo(12.8, 6.4);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::black, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(check);
            break;
        }
        case status_icon::Symbol::working:
            p.setBrush(Qt::NoBrush);
            // The pen straddles the ellipse's edge: 1.4 wide around 1.7 to 16.3, the ring reaches
            // from 1 to 17, the same extent as the finished disc.
            p.setPen(QPen(foreground, 1.4));
            p.drawEllipse(QRectF(1.7, 1.7, 14.6, 14.6));
            p.setPen(Qt::NoPen);
            p.setBrush(foreground);
            for (const qreal x : {5.6, 9.0, 12.4}) {
                p.drawEllipse(QPointF(x, 9.0), 1.15, 1.15);
            }
            break;
    }
    return image;
}

}  // namespace

QImage render(const status_icon::Choice& choice, const QColor& foreground, qreal scale) {
    const QImage base = glyph(choice.symbol, foreground, scale);
    if (!choice.memoryDot) {
        return base;
    }
    // The glyph stays at the left at its own size. The dot spans 13.5 to 19.5 across, which needs
    // the 20-point canvas.
    QImage image = canvas(dotWidth, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QRectF(0, 0, side, side), base);
    p.setPen(Qt::NoPen);
    p.setBrush(memoryOrange);
    // The top-right corner, reaching past the 18-point glyph.
    p.drawEllipse(QRectF(13.5, 0.5, 6, 6));
    return image;
}

QIcon icon(const status_icon::Choice& choice, const QColor& foreground) {
    QIcon result;
    for (const qreal scale : {1.0, 2.0}) {
        result.addPixmap(QPixmap::fromImage(render(choice, foreground, scale)));
    }
    return result;
}

}  // namespace zivo::host::status_icons

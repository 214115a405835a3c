/*
 * Shows one glyph as a button in two ways. A flat button bakes the glyph into an icon and leaves
 * painting to QToolButton; a round one keeps just the values and draws them in `paintEvent`. The
 * setters change the stored style and then call `drawIcon` or `update`, so the two kinds stay
 * current by different routes.
 */
#include "app/ui/icon_button.h"

#include "app/ui/focus_ring.h"
#include "app/ui/sheet_widgets.h"

#include <QPainter>

namespace zivo::ui {

IconButton::IconButton(char16_t glyph, const QString& tip, const IconButtonStyle& style, QWidget* parent)
    : QToolButton(parent), glyph_(glyph), style_(style) {
    setToolTip(tip);
    setAccessibleName(tip);
    if (style_.flat) {
        setAutoRaise(true);
        if (style_.family.isEmpty())
            setText(tip);
        else
            drawIcon();
        // A flat button keeps the platform's size, cursor and focus policy; what follows is for
        // round ones.
        return;
    }
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The default glyph size of 18 gives a side of 30.
    const int side = std::max(1, qRound(style_.glyphSize + 12));
    setFixedSize(side, side);
}

void IconButton::setGlyph(char16_t glyph) {
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    drawIcon();
}

void IconButton::setColour(QColor colour) {
    // Skipping an equal colour spares a flat button from rendering its icon again.
    if (style_.colour == colour) return;
    style_.colour = colour;
    drawIcon();
}

void IconButton::setFill(QColor fill, QColor border) {
    if (style_.fill == fill && style_.border == border) return;
    style_.fill = fill;
    style_.border = border;
    update();
}

void IconButton::drawIcon() {
    // A round button has no icon to rebuild: a repaint reads the new glyph and colour.
    if (!style_.flat) return update();
    if (style_.family.isEmpty()) return;
    // The palette is read at this moment and its colour goes into the icon, whereas a round button
    // reads it at each paint.
    const QColor colour = style_.colour.isValid() ? style_.colour : palette().color(QPalette::ButtonText);
    setIcon(glyphIcon(style_.family, glyph_, colour, qRound(style_.glyphSize)));
}

void IconButton::paintEvent(QPaintEvent* event) {
    if (style_.flat) return QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the rim's one-pixel pen stays within the widget instead of being cut at
    // its edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (style_.fill.isValid()) {
        painter.setBrush(style_.fill);
        painter.setPen(style_.border.isValid() ? QPen(style_.border, 1) : Qt::NoPen);
        painter.drawEllipse(r);
    }
    if (underMouse() && isEnabled()) {
        QColor hover = palette().color(QPalette::WindowText);
        hover.setAlphaF(0.08);
        painter.setBrush(hover);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(r);
    }
    QColor colour = style_.colour.isValid() ? style_.colour : palette().color(QPalette::WindowText);
    // Multiplied rather than set, so a colour that is already translucent stays in proportion: 0.5
    // becomes 0.19.
    if (!isEnabled()) colour.setAlphaF(colour.alphaF() * 0.38);
    painter.setPen(colour);
    QFont font(style_.family);
    font.setPixelSize(std::max(1, qRound(style_.glyphSize)));
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, QString(QChar(glyph_)));
    // Drawn last, over fill, hover shade and glyph; half the height as radius makes the ring a
    // circle.
    paintFocusRing(painter, *this, r, r.height() / 2);
}

}  // namespace zivo::ui

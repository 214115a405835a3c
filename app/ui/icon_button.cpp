#include "app/ui/icon_button.h"

#include "app/ui/focus_ring.h"
#include "app/ui/fonts.h"
#include "app/ui/sheet_widgets.h"

#include <QPainter>

namespace zivo::ui {

QToolButton* iconButton(const QString& family, char16_t glyph, const QString& tip, QColor colour, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    if (family.isEmpty()) {
        button->setText(tip);
        return button;
    }
    if (!colour.isValid()) colour = button->palette().color(QPalette::ButtonText);
    button->setIcon(glyphIcon(family, glyph, colour, 18));
    return button;
}

IconButton::IconButton(char16_t glyph, double iconSize, const QString& tooltip, QWidget* parent)
    : QToolButton(parent), glyph_(glyph), iconSize_(iconSize) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    const int side = std::max(1, qRound(iconSize + 12));
    setFixedSize(side, side);
}

void IconButton::setGlyph(char16_t glyph) {
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
}

void IconButton::setColour(QColor colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void IconButton::setFill(QColor fill, QColor border) {
    if (fill_ == fill && border_ == border) return;
    fill_ = fill;
    border_ = border;
    update();
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (fill_.isValid()) {
        painter.setBrush(fill_);
        painter.setPen(border_.isValid() ? QPen(border_, 1) : Qt::NoPen);
        painter.drawEllipse(r);
    }
    if (underMouse() && isEnabled()) {
        QColor hover = palette().color(QPalette::WindowText);
        hover.setAlphaF(0.08);
        painter.setBrush(hover);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(r);
    }
    QColor colour = colour_.isValid() ? colour_ : palette().color(QPalette::WindowText);
    if (!isEnabled()) colour.setAlphaF(colour.alphaF() * 0.38);
    painter.setPen(colour);
    painter.setFont(iconFont(iconSize_));
    painter.drawText(rect(), Qt::AlignCenter, QString(QChar(glyph_)));
    paintFocusRing(painter, *this, r, r.height() / 2);
}

}  // namespace zivo::ui

/*
 * Draws a rounded button by hand in one of three looks. The constructor settles the colours from
 * the theme, and a colour left invalid means that part isn't painted. Painting happens in the
 * button's own unscaled units under a scaled painter, so sizes in the code are those at scale 1
 * and widget positions are divided by the scale.
 */
#include "app/delivery/views/pill_button.h"

#include "app/buddy/paint/soft_fill.h"
#include "app/ui/control_icon.h"
#include "app/ui/focus_ring.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zivo::delivery {

namespace {
constexpr double kIcon = 18;
constexpr double kIconGap = 6;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(alpha);
    return colour;
}
}  // namespace

PillButton::PillButton(const QString& label, const QString& icon, Look look, const ui::ZivoTheme& theme,
                       QWidget* parent)
    : QAbstractButton(parent), icon_(icon), look_(look), ring_(theme.scheme.primary) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    const bool dark = theme.brightness == ui::Brightness::dark;
    // Tonal leaves the border unset, and text leaves both fill and border unset; paintEvent tests
    // for this.
    switch (look_) {
        case Look::pill:
            fill_ = dark ? QColor::fromRgba(0xFF2D2952) : QColor(Qt::white);
            border_ = withAlpha(theme.scheme.primary, 0.28);
            content_ = dark ? QColor(Qt::white) : QColor::fromRgba(0xFF2A2350);
            break;
        case Look::tonal:
            fill_ = withAlpha(theme.scheme.primary, dark ? 0.28 : 0.16);
            content_ = dark ? QColor(Qt::white) : QColor::fromRgba(0xFF2A2350);
            break;
        case Look::text:
            content_ = theme.scheme.primary;
            break;
    }
}

void PillButton::setContentScale(double scale) {
    // The scale is a divisor in painting and in presses, so zero or less falls back to 1.
    scale_ = scale > 0 ? scale : 1;
    update();
}

void PillButton::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    // Only a button with an action answers a tap.
    if (isEnabled() && event->button() == Qt::LeftButton) ripple_.start(event->position() / scale_);
}

QFont PillButton::labelFont() const {
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::ExtraBold);
    return f;
}

int PillButton::shadowRoom() const {
    return look_ == Look::pill ? 4 : 0;
}

QSize PillButton::sizeHint() const {
    // The inset counts once on each side: a text look with an icon needs 24 for insets, 24 for
    // icon and gap, then the label and one spare pixel.
    const double inset = look_ == Look::text ? 12 : 16;
    const double iconWidth = icon_.isEmpty() ? 0 : kIcon + kIconGap;
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
    QSize size(static_cast<int>(2 * inset + iconWidth) + textWidth + 1, 40 + shadowRoom());
    if (look_ == Look::tonal) size = size.expandedTo(QSize(120, 52));
    return size;
}

void PillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale_, scale_);
    // The half unit keeps the border, one unit wide and centred on the path, inside the widget. A
    // pill of 100 by 44 at scale 1 gets a box from 0.5 to 99.5 across and 0.5 to 39.5 down, with
    // the rest below for the shadow.
    const QRectF box = QRectF(0, 0, width() / scale_, height() / scale_).adjusted(0.5, 0.5, -0.5, -0.5 - shadowRoom());
    QPainterPath stadium;
    stadium.addRoundedRect(box, box.height() / 2, box.height() / 2);
    if (look_ == Look::pill) {
        // A raised pill: its shadow falls a little below it.
        buddy::paint::fillSoft(painter, stadium.translated(0, 2), QColor::fromRgba(0x66000000), 2);
    }
    // Goes over the shadow, so the shadow shows only where it reaches past the stadium or through
    // a translucent fill.
    if (fill_.isValid()) painter.fillPath(stadium, fill_);
    if (border_.isValid()) {
        painter.setPen(QPen(border_, 1));
        painter.drawPath(stadium);
    }
    ripple_.paint(painter, stadium, content_);

    const QFont f = labelFont();
    const QFontMetrics metrics(f);
    const double iconWidth = icon_.isEmpty() ? 0 : kIcon + kIconGap;
    // Shortened to what is left beside the icon with 16 units to spare, so a narrow button cuts
    // its label instead of running over the edge.
    const QString label = metrics.elidedText(text(), Qt::ElideRight, static_cast<int>(box.width() - iconWidth - 16));
    const double content = iconWidth + metrics.horizontalAdvance(label);
    // Icon and label are centred as one group, which starts at the box's left edge if it is too
    // wide.
    const double left = box.left() + std::max(0.0, (box.width() - content) / 2);
    if (!icon_.isEmpty())
        ui::paintControlIcon(painter, icon_, QRectF(left, box.center().y() - kIcon / 2, kIcon, kIcon), content_);
    painter.setFont(f);
    painter.setPen(content_);
    // The rect reaches past the box on the right, which does no harm as the label was already cut
    // to fit.
    painter.drawText(QRectF(left + iconWidth, box.top(), box.width(), box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     label);
    // On the stadium's edge, over its border.
    ui::paintFocusRing(painter, *this, box, box.height() / 2, ring_);
}

}  // namespace zivo::delivery

/*
 * Paints a stadium-shaped button with a gradient, an icon and a label, and runs a stored action
 * when clicked. The compact option picks one set of measurements, which sizeHint, labelFont and
 * paintEvent share, so the size asked for fits what is drawn. The action also decides whether the
 * button is enabled, and a separate scale affects the painting but not the size hint.
 */
#include "app/reminders/widgets/gradient_button.h"

#include "app/ui/control_icon.h"
#include "app/ui/workspace_colours.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zivo::reminders {

namespace {
struct Metrics {
    double icon, gap, text, minHeight, inset, shadowY;
};
// Order follows the fields of Metrics: icon, gap, text, minHeight, inset, shadowY.
Metrics metricsFor(bool compact) {
    return compact ? Metrics{18, 6, 14, 40, 18, 3} : Metrics{20, 8, 16, 52, 24, 6};
}
}  // namespace

GradientButton::GradientButton(const Options& options, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), options_(options) {
    setText(options.label);
    setAccessibleName(options.label);
    setCursor(Qt::PointingHandCursor);
    if (options.fullWidth) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The lambda looks up action_ at click time, so setAction can swap it without a new
    // connection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
    setAction(std::move(action));
}

// An empty function disables the button, which paintEvent then shows faded.
void GradientButton::setAction(std::function<void()> action) {
    action_ = std::move(action);
    setEnabled(static_cast<bool>(action_));
    update();
}

void GradientButton::setContentScale(double scale) {
    // paintEvent divides by the scale, so zero and negative values fall back to 1.
    scale_ = scale > 0 ? scale : 1;
    update();
}

QFont GradientButton::labelFont() const {
    QFont f = font();
    f.setPixelSize(static_cast<int>(metricsFor(options_.compact).text));
    f.setWeight(QFont::ExtraBold);
    return f;
}

// Compact with a label 60 wide gives 18 * 2 + 18 + 6 + 60 + 1 = 121 by 40 + 3 = 43; the extra
// height is room for the shadow.
QSize GradientButton::sizeHint() const {
    const Metrics m = metricsFor(options_.compact);
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(options_.label);
    // A point to spare so the label is never cut at its own width.
    return {static_cast<int>(m.inset * 2 + m.icon + m.gap + textWidth) + 1, static_cast<int>(m.minHeight + m.shadowY)};
}

void GradientButton::paintEvent(QPaintEvent*) {
    const Metrics m = metricsFor(options_.compact);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    // From here on coordinates are unscaled units: a button 200 wide at scale 0.5 is laid out as
    // 400 and drawn into 200.
    painter.scale(scale_, scale_);
    // The shadow is painted below the stadium, inside the button, so that the
    // button can sit in a faded group (Qt does not nest graphics effects).
    const QRectF box = QRectF(0, 0, width() / scale_, height() / scale_).adjusted(0, 0, 0, -m.shadowY);
    QPainterPath shadow;
    shadow.addRoundedRect(box.translated(0, m.shadowY), box.height() / 2, box.height() / 2);
    painter.fillPath(shadow, QColor::fromRgba(0x338A72F8));
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(ui::colour::kBrandStart));
    gradient.setColorAt(0.5, QColor::fromRgba(ui::colour::kBrandMid));
    gradient.setColorAt(1, QColor::fromRgba(ui::colour::kBrandEnd));
    QPainterPath stadium;
    stadium.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(stadium, gradient);
    if (isDown()) painter.fillPath(stadium, QColor(255, 255, 255, 40));
    if (hasFocus()) {
        // A white ring inside the edge reads on every part of the gradient.
        painter.setPen(QPen(Qt::white, 2));
        // The radius shrinks by the same 3 as the box, which keeps the ring parallel to the edge.
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), box.height() / 2 - 3, box.height() / 2 - 3);
    }

    const QFont f = labelFont();
    const QFontMetrics metrics(f);
    // What the insets, icon and gap leave for the label; a longer label is elided, and a negative
    // rest counts as 0.
    const double room = box.width() - 2 * m.inset - m.icon - m.gap;
    const QString label = metrics.elidedText(options_.label, Qt::ElideRight, static_cast<int>(std::max(0.0, room)));
    const double content = m.icon + m.gap + metrics.horizontalAdvance(label);
    // Full-width buttons start their content at the inset, others centre it but never start left
    // of the inset.
    const double left = options_.fullWidth ? m.inset : std::max(m.inset, (box.width() - content) / 2);
    ui::paintControlIcon(painter, options_.icon, QRectF(left, (box.height() - m.icon) / 2, m.icon, m.icon), Qt::white);
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(left + m.icon + m.gap, 0, room, box.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
}

}  // namespace zivo::reminders

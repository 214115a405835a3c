#include "app/reminders/widgets/speech_bubble.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zivo::reminders {

namespace {
constexpr double kTail = 10;  // the tail's height, inside the bottom inset
}

SpeechBubble::SpeechBubble(const QString& text, int maxWidth, const ui::ZivoTheme& theme, std::optional<QFont> textFont,
                           QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), maxWidth_(maxWidth) {
    const bool dark = theme.brightness == ui::Brightness::dark;
    fill_ = dark ? QColor::fromRgba(0xFF2D2952) : QColor(Qt::white);
    outline_ = theme.scheme.primary;
    outline_.setAlphaF(0.25);
    setMaximumWidth(maxWidth);
    setAttribute(Qt::WA_TranslucentBackground);

    label_->setTextFormat(Qt::PlainText);
    label_->setText(text);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    QFont f = textFont.value_or(font());
    if (!textFont) {
        f.setPixelSize(16);
        f.setWeight(QFont::ExtraBold);
    }
    label_->setFont(f);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, theme.scheme.onSurface);
    label_->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 22);
    layout->addWidget(label_);
    setAccessibleName(text);
}

void SpeechBubble::setText(const QString& text) {
    label_->setText(text);
    setAccessibleName(text);
    updateGeometry();
}

QSize SpeechBubble::sizeHint() const {
    const QMargins margins = layout()->contentsMargins();
    const int line = QFontMetrics(label_->font()).horizontalAdvance(label_->text()) + 1;
    const int width = std::min(maxWidth_, line + margins.left() + margins.right());
    const int inner = width - margins.left() - margins.right();
    return {width, label_->heightForWidth(inner) + margins.top() + margins.bottom()};
}

void SpeechBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1 - kTail);
    QPainterPath path;
    path.addRoundedRect(body, 18, 18);
    QPainterPath tail;
    const double mid = body.center().x();
    tail.moveTo(mid - 10, body.bottom() - 1);
    tail.lineTo(mid, body.bottom() + kTail);
    tail.lineTo(mid + 10, body.bottom() - 1);
    tail.closeSubpath();
    path = path.united(tail);
    painter.fillPath(path, fill_);
    painter.setPen(QPen(outline_, 1.5));
    painter.drawPath(path);
}

}  // namespace zivo::reminders

/*
 * Shows partial speech as one label beside a dot that the widget paints itself. setText and
 * setReducedMotion both end in updateTicker, which alone starts or stops the timer; each tick
 * moves the phase on and repaints the dot.
 */
#include "app/home/views/live_transcript.h"

#include "app/home/live_tail.h"
#include "app/ui/label.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>

namespace zivo::home {

namespace {
constexpr int kDot = 7;
}

LiveTranscript::LiveTranscript(QColor colour, int maxChars, QString prefix, QWidget* parent)
    : QWidget(parent), colour_(colour), maxChars_(maxChars), prefix_(std::move(prefix)) {
    setObjectName(QStringLiteral("live-transcript"));
    auto* row = new QHBoxLayout(this);
    // 7 + 6 = 13 pixels stay free on the left, where paintEvent draws the dot.
    row->setContentsMargins(kDot + 6, 0, 0, 0);
    line_ = ui::label(QString(), {.pixelSize = 11, .colour = colour_, .rounded = true, .wraps = false}, this);
    line_->setWordWrap(true);
    line_->setMaximumHeight(line_->fontMetrics().lineSpacing() * 2);
    row->addWidget(line_, 1);
    setVisible(false);
}

// An unchanged text returns early, so screen readers are not told the same name again. Blank text
// hides the widget.
void LiveTranscript::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    const bool shown = !text.trimmed().isEmpty();
    setVisible(shown);
    if (shown) {
        line_->setText(prefix_ + liveTail(text, maxChars_));
        setAccessibleName(QStringLiteral("Heard: ") + text);
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    updateTicker();
}

void LiveTranscript::setReducedMotion(bool reduced) {
    reducedMotion_ = reduced;
    updateTicker();
}

void LiveTranscript::updateTicker() {
    const bool run = !text_.trimmed().isEmpty() && !reducedMotion_;
    // A running ticker is left alone: restarting since_ at each new word would make the pulse
    // jump.
    if (run && !ticker_.isActive()) {
        since_.start();
        ticker_.start(33, this);
    } else if (!run && ticker_.isActive()) {
        ticker_.stop();
    }
    update();
}

void LiveTranscript::timerEvent(QTimerEvent* event) {
    if (event->timerId() != ticker_.timerId()) return QWidget::timerEvent(event);
    // One unit of phase lasts 1600 ms, so 800 ms gives 0.5.
    phase_ = double(since_.elapsed()) / 1600.0;
    update(QRect(0, 0, kDot, height()));
}

void LiveTranscript::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor dot = colour_;
    dot.setAlphaF(ticker_.isActive() ? pulseAlpha(phase_) : 0.7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    // With the label at 0 and a font height of 14, top is 0 + 7 - 3 = 4, level with the first
    // line.
    const int top = line_->geometry().top() + line_->fontMetrics().height() / 2 - kDot / 2;
    painter.drawEllipse(QRect(0, top, kDot, kDot));
}

}  // namespace zivo::home

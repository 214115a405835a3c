/*
 * Draws the sign-in pill and runs one stored action when it is clicked. The action and the waiting
 * flag are the whole state: their setters go through refresh(), which derives from them whether
 * the button is enabled and whether the spinner timer runs. The timer just moves an angle and asks
 * for a repaint, and paintEvent() reads that angle. The size hint and the painting share one font
 * and one set of measures, so a change to either must keep both in step.
 */
#include "app/mail/views/google_sign_in_button.h"

#include "app/mail/views/google_logo.h"

#include <QAccessible>
#include <QPainter>
#include <QTimer>

namespace zivo::mail {

namespace {

constexpr int kHeight = 40;
constexpr int kMark = 18;
constexpr int kGap = 10;
constexpr int kPadding = 12;

// Both sizeHint() and paintEvent() take the font from here; measuring with another one would cut
// the caption or leave a gap.
QFont captionFont(const QFont& base) {
    QFont font = base;
    font.setFamilies({QStringLiteral("Roboto"), base.family(), QStringLiteral("Helvetica Neue")});
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
    return font;
}

}  // namespace

GoogleSignInButton::GoogleSignInButton(QWidget* parent) : QAbstractButton(parent), spinner_(new QTimer(this)) {
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    spinner_->setInterval(80);
    connect(spinner_, &QTimer::timeout, this, [this] {
        // A step of 30 degrees every 80 ms makes a full turn in 12 steps, 960 ms; after 330 the
        // angle goes back to 0.
        spin_ = (spin_ + 30) % 360;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so this is asked at the click as well as in
        // refresh().
        if (acts()) action_();
    });
    refresh();
}

void GoogleSignInButton::setAction(std::function<void()> action) {
    action_ = std::move(action);
    refresh();
}

void GoogleSignInButton::setCaption(const QString& caption) {
    setText(caption);
    setAccessibleName(caption);
    // The size hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void GoogleSignInButton::setWaiting(bool waiting) {
    waiting_ = waiting;
    refresh();
}

void GoogleSignInButton::refresh() {
    setEnabled(acts());
    if (waiting_) {
        spinner_->start();
    } else {
        spinner_->stop();
    }
    update();
}

QSize GoogleSignInButton::sizeHint() const {
    const QFontMetrics metrics(captionFont(font()));
    return {kPadding * 2 + kMark + kGap + metrics.horizontalAdvance(text()), kHeight};
}

QSize GoogleSignInButton::minimumSizeHint() const {
    return sizeHint();
}

void GoogleSignInButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A waiting button is disabled too but keeps its full strength, so the spinner stays easy to
    // see.
    if (!action_ && !waiting_) painter.setOpacity(0.45);
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QColor fill = dark ? QColor::fromRgba(0xFF131314) : QColor(Qt::white);
    const QColor outline = dark ? QColor::fromRgba(0xFF8E918F) : QColor::fromRgba(0xFF747775);
    const QColor ink = dark ? QColor::fromRgba(0xFFE3E3E3) : QColor::fromRgba(0xFF1F1F1F);
    // A 1-point pen is centred on its path; moving the path in by half a point keeps the whole
    // outline inside the widget.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    const QRectF mark(kPadding, (height() - kMark) / 2.0, kMark, kMark);
    if (waiting_) {
        painter.setPen(QPen(outline, 2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise. The minus sign makes the
        // three-quarter arc turn clockwise as spin_ grows.
        painter.drawArc(mark.adjusted(2, 2, -2, -2), -spin_ * 16, 270 * 16);
    } else {
        paintGoogleLogo(painter, mark);
    }
    painter.setFont(captionFont(font()));
    painter.setPen(ink);
    // The mark ends at 12 + 18 = 30, so the caption starts at 40 and gets the width minus 52.
    // Those are the same 52 points sizeHint() adds to the text, so eliding starts only when the
    // button is narrower than its hint.
    const QRectF caption(mark.right() + kGap, 0, width() - mark.right() - kGap - kPadding, height());
    const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(caption.width()));
    painter.drawText(caption, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

}  // namespace zivo::mail

#include "app/reminders/widgets/custom_snooze_dialog.h"

#include "app/reminders/plan/buddy_lines.h"
#include "app/ui/focus_ring.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <utility>

namespace zivo::reminders {

namespace {

// The card paints itself fully opaque: in a translucent window without a
// compositing manager anything less shows as black, and with one the
// buddy behind would show through the text.
class Card : public QFrame {
public:
    Card(QColor fill, QColor border) : fill_(std::move(fill)), border_(std::move(border)) { fill_.setAlpha(255); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        painter.fillPath(shape, fill_);
        painter.setPen(QPen(border_, 1));
        painter.drawPath(shape);
    }

private:
    QColor fill_;
    QColor border_;
};

// The platform's slider marks its focus with a faint outline at most: this
// one rings itself in the theme's colour as the other painted controls do.
class RingedSlider : public QSlider {
public:
    RingedSlider() : QSlider(Qt::Horizontal) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QSlider::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::paintFocusRing(painter, *this, QRectF(rect()), height() / 2.0);
    }
};

}  // namespace

CustomSnoozeDialog* CustomSnoozeDialog::open(QWidget* host, const ui::ZivoTheme& theme, Closed onClosed) {
    auto* dialog = new CustomSnoozeDialog(host, theme, std::move(onClosed));
    dialog->show();
    dialog->raise();
    dialog->takeKeyboard();
    return dialog;
}

CustomSnoozeDialog::CustomSnoozeDialog(QWidget* host, const ui::ZivoTheme& theme, Closed onClosed)
    : ui::ModalOverlay(host), onClosed_(std::move(onClosed)), choice_(new QLabel), slider_(new RingedSlider) {
    setObjectName(QStringLiteral("custom-snooze-dialog"));

    QColor border = theme.scheme.primary;
    border.setAlphaF(0.25);
    card_ = new Card(theme.scheme.surface, border);
    card_->setObjectName(QStringLiteral("custom-snooze-card"));
    card_->setPalette(theme.cardPalette());
    auto* title = new QLabel(QStringLiteral("Snooze for how long?"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    QFont big = choice_->font();
    big.setPixelSize(24);
    big.setWeight(QFont::ExtraBold);
    choice_->setFont(big);
    choice_->setAlignment(Qt::AlignCenter);
    // As wide as its longest wording from the start: the card neither grows
    // out of the area that takes its clicks nor moves the knob under a drag.
    int widest = 0;
    for (int step = 1; step <= 48; ++step)
        widest = std::max(
            widest, QFontMetrics(big).horizontalAdvance(BuddyLines::formatMinutes(std::chrono::minutes(step * 5))));
    choice_->setMinimumWidth(widest);
    slider_->setObjectName(QStringLiteral("custom-snooze-slider"));
    slider_->setRange(1, 48);  // 5-minute steps
    slider_->setValue(9);
    slider_->setPageStep(1);
    slider_->setFocusPolicy(Qt::StrongFocus);
    connect(slider_, &QSlider::valueChanged, this, &CustomSnoozeDialog::showChoice);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* snooze = new QPushButton(QStringLiteral("Snooze"));
    cancel->setObjectName(QStringLiteral("custom-snooze-cancel"));
    snooze->setObjectName(QStringLiteral("custom-snooze-ok"));
    // Enter presses the button that has the focus, and Snooze elsewhere.
    for (QPushButton* button : {cancel, snooze}) button->setAutoDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(snooze, &QPushButton::clicked, this, [this] { answer(true); });

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(snooze);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(20, 16, 20, 14);
    column->addWidget(title);
    column->addWidget(choice_);
    column->addWidget(slider_);
    column->addLayout(actions);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(card_, 0, Qt::AlignHCenter);
    outer->addStretch();
    showChoice();
}

int CustomSnoozeDialog::minutes() const {
    return slider_->value() * 5;
}

QRect CustomSnoozeDialog::cardRect() const {
    return card_->geometry();
}

void CustomSnoozeDialog::showChoice() {
    const QString words = BuddyLines::formatMinutes(std::chrono::minutes(minutes()));
    choice_->setText(words);
    slider_->setToolTip(words);
    slider_->setAccessibleName(words);
}

void CustomSnoozeDialog::takeKeyboard() {
    // A desktop panel keeps the keyboard away from itself; a dialog in it
    // that nothing can be typed to could only be used half.
    QWindow* handle = window()->windowHandle();
    if (handle && handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        keyboardLent_ = handle;
    }
    window()->activateWindow();
    slider_->setFocus(Qt::OtherFocusReason);
}

void CustomSnoozeDialog::giveKeyboardBack() {
    if (keyboardLent_) keyboardLent_->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    keyboardLent_ = nullptr;
}

void CustomSnoozeDialog::answer(bool snooze) {
    if (!onClosed_) return;
    Closed closed = std::exchange(onClosed_, nullptr);
    giveKeyboardBack();
    hide();
    deleteLater();
    closed(snooze ? std::optional<Microseconds>(std::chrono::minutes(minutes())) : std::nullopt);
}

void CustomSnoozeDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return answer(true);
        case Qt::Key_Escape:
            return answer(false);
        default:
            ui::ModalOverlay::keyPressEvent(event);
    }
}

}  // namespace zivo::reminders

/*
 * Puts a yes-or-no question over a host widget and lets a coroutine wait for the answer. The
 * buttons, a click beside the card and Escape all end in the same answered signal, and ask()
 * resumes on it, removes the overlay and returns the value. Whatever is not the confirm button
 * counts as no, so leaving the question never confirms it.
 */
#include "app/home/views/confirm_overlay.h"

#include "app/ui/button.h"
#include "app/ui/label.h"
#include "app/ui/zivo_theme.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zivo::home {

namespace {

// The card's own fill, drawn so the barrier's dimming stays outside it.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
    // widget, where it would otherwise be cut off at the edges.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ui::GlassColours& c = ui::zivoTheme(this).glass;
        painter.setPen(QPen(c.outline, 1));
        painter.setBrush(c.dialog);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    }
};

}  // namespace

// Needs a parent, whose size it covers and centres the card in.
ConfirmOverlay::ConfirmOverlay(const QString& title, const QString& cancel, const QString& confirm, QWidget* parent)
    : ui::ModalOverlay(parent), card_(new Card(this)) {
    setObjectName(QStringLiteral("confirm"));
    // Its barrier is its own, painted below.
    setAutoFillBackground(false);
    // Lets the overlay itself take the keyboard, which it needs for Escape to reach
    // keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(24, 22, 18, 14);
    column->setSpacing(18);
    auto* heading =
        ui::label(title, {.pixelSize = 16, .weight = QFont::DemiBold, .rounded = true, .wraps = false}, card_);
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* no = new QPushButton(cancel, card_);
    no->setObjectName(QStringLiteral("confirm-cancel"));
    no->setProperty("flat", true);
    no->setFlat(true);
    no->setStyleSheet(QStringLiteral("QPushButton { min-height: 36px; padding: 0 14px; }"));
    auto* yes = ui::button(confirm, {.kind = ui::ButtonKind::filled}, card_);
    yes->setObjectName(QStringLiteral("confirm-ok"));
    yes->setStyleSheet(QStringLiteral("QPushButton { min-height: 36px; border-radius: 18px; padding: 0 16px; }"));
    buttons->addWidget(no);
    buttons->addWidget(yes);
    column->addLayout(buttons);
    QObject::connect(no, &QPushButton::clicked, this, [this] { emit answered(false); });
    QObject::connect(yes, &QPushButton::clicked, this, [this] { emit answered(true); });
    setGeometry(parent->rect());
    // Leaves 24 pixels at either side within limits: a 400-pixel host gives 352, an 800-pixel one
    // stops at 360, and the card never goes below 220. The geometry is set first because width()
    // depends on it.
    const int w = std::min(360, std::max(220, width() - 48));
    card_->setFixedWidth(w);
    // The heading wraps, so its height is known only once the width is fixed; centring has to come
    // after both.
    card_->adjustSize();
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
}

// Takes its strings by value so that they belong to the coroutine. The overlay is held by a
// QPointer because the host owns it and may delete it during the wait.
QCoro::Task<bool> ConfirmOverlay::ask(QWidget* host, QString title, QString cancel, QString confirm) {
    QPointer<ConfirmOverlay> overlay = new ConfirmOverlay(title, cancel, confirm, host);
    overlay->show();
    overlay->raise();
    overlay->setFocus();
    const bool confirmed = co_await qCoro(overlay.data(), &ConfirmOverlay::answered);
    if (overlay) {
        // Hidden now, so the keyboard goes back to where it was.
        overlay->hide();
        // Deletion is left to the event loop, so the overlay is not destroyed while one of its own
        // handlers may still be running.
        overlay->deleteLater();
    }
    co_return confirmed;
}

// Children are painted after their parent, so the card comes out on top of this tint, undimmed.
void ConfirmOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawRoundedRect(QRectF(rect()), 24, 24);
}

// Presses on the card's bare areas are passed up to this widget too, so the position is checked:
// only those outside the card answer no.
void ConfirmOverlay::mousePressEvent(QMouseEvent* event) {
    if (!card_->geometry().contains(event->position().toPoint())) emit answered(false);
}

// Escape is used up here; other keys keep the base overlay's handling.
void ConfirmOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit answered(false);
        return;
    }
    ui::ModalOverlay::keyPressEvent(event);
}

}  // namespace zivo::home

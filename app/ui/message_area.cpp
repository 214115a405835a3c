/*
 * Keeps one message strip per window and floats it over the window's content. `of` finds or
 * creates the strip as a direct child of the window, `show` fills, times and places it, and
 * `dismiss` clears it, whether called by the timer, the undo button or other code. An event filter
 * on the window moves the strip when the window is resized, since no layout holds it.
 */
#include "app/ui/message_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace zivo::ui {

MessageArea& MessageArea::of(QWidget* view) {
    QWidget* window = view->window();
    if (auto* existing = window->findChild<MessageArea*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    // The window is the parent, so it deletes the strip with itself.
    return *new MessageArea(window);
}

MessageArea::MessageArea(QWidget* window) : QFrame(window), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("message-area"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#message-area { background: #2D2952; border-radius: 18px; }"
                       "#message-area QLabel { color: white; font-size: 14px; }"
                       "#message-area QPushButton { color: #9EE8D6; background: transparent; border: none;"
                       " font-weight: 700; font-size: 14px; padding: 4px 8px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 10, 10, 10);
    row->setSpacing(8);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("message-text"));
    // Messages may carry what the user typed: never markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    row->addWidget(label_, 1);
    undo_ = new QPushButton(QStringLiteral("Undo"), this);
    undo_->setObjectName(QStringLiteral("message-undo"));
    undo_->setCursor(Qt::PointingHandCursor);
    row->addWidget(undo_);
    connect(undo_, &QPushButton::clicked, this, [this] {
        // Taken out first because `dismiss` clears `onUndo_`, and run last so that a message shown
        // by the undo itself is not closed at once.
        auto undo = std::move(onUndo_);
        dismiss();
        if (undo) undo();
    });
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &MessageArea::dismiss);
    window->installEventFilter(this);
    hide();
}

void MessageArea::show(Message message) {
    // Without this, the previous message's timer could close a new persistent one early.
    timer_->stop();
    label_->setText(message.text);
    onUndo_ = std::move(message.undo);
    // Settled before `place`, because the button takes width from the text and so can change the
    // height.
    undo_->setVisible(static_cast<bool>(onUndo_));
    if (!message.persistent) timer_->start(kShownFor);
    place();
    QFrame::show();
    // Lifts the strip above siblings added to the window since it was made.
    raise();
    Q_EMIT shown(message.text);
}

void MessageArea::dismiss() {
    timer_->stop();
    onUndo_ = nullptr;
    hide();
}

QString MessageArea::text() const {
    // Hiding leaves the old text in the label, so visibility decides whether there is a message.
    return isVisible() ? label_->text() : QString();
}

bool MessageArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QFrame::eventFilter(watched, event);
}

void MessageArea::place() {
    const QWidget* window = parentWidget();
    const int width = std::min(480, window->width() - 32);
    // The wrapped text makes the height depend on the width; the size hint serves where the layout
    // gives no such height.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Centred, 16 pixels above the bottom: in a window of 1000 by 700, a strip 480 wide and 40
    // high sits at 260, 644.
    setGeometry((window->width() - width) / 2, window->height() - height - 16, width, height);
}

}  // namespace zivo::ui

/*
 * Shows a titled card with an optional picker and two answers over a host widget, and reports the
 * choice through a callback. The constructor builds, shows and focuses the overlay at once, so
 * there is no separate open step. Clicks and keys end in answer(), which hides the overlay,
 * schedules its deletion and only then calls back.
 */
#include "app/ui/picker_overlay.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace zivo::ui {

PickerOverlay::PickerOverlay(QWidget* host, const QString& title, const QString& name, QWidget* picker,
                             std::function<void(bool ok)> onClosed, const PickerAnswers& answers)
    : ModalOverlay(host), picker_(picker), onClosed_(std::move(onClosed)) {
    // With the name "room" the part "ok" gives "room-ok"; an empty name gives an empty string
    // rather than "-ok".
    const auto named = [&name](const char* part) {
        return name.isEmpty() ? QString() : name + QLatin1Char('-') + QLatin1String(part);
    };
    setObjectName(named("dialog"));

    auto* card = new QFrame;
    card->setObjectName(named("card"));
    card->setAutoFillBackground(true);
    card->setPalette(host->palette());
    card->setFrameShape(QFrame::StyledPanel);
    auto* heading = new QLabel(title);
    QFont f = heading->font();
    f.setPixelSize(16);
    f.setWeight(QFont::Bold);
    heading->setFont(f);
    auto* cancel = new QPushButton(answers.cancel);
    auto* ok = new QPushButton(answers.ok);
    cancel->setObjectName(named("cancel"));
    ok->setObjectName(named("ok"));
    // Enter presses the answer that has the focus, and OK from the picker.
    for (QPushButton* button : {cancel, ok}) button->setAutoDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(ok, &QPushButton::clicked, this, [this] { answer(true); });
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(ok);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 12);
    column->addWidget(heading);
    if (picker) column->addWidget(picker);
    column->addLayout(actions);
    // The layouts make the card and the picker children of the overlay, so the picker is deleted
    // with it.
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    show();
    raise();
    if (picker && picker->focusPolicy() != Qt::NoFocus)
        picker->setFocus(Qt::OtherFocusReason);
    else
        cancel->setFocus(Qt::OtherFocusReason);
}

void PickerOverlay::answer(bool ok) {
    if (!onClosed_) return;
    // Emptying onClosed_ before the call makes a repeated or nested answer() return at the check
    // above, while the local copy lives through the call.
    auto closed = std::exchange(onClosed_, nullptr);
    hide();
    // Deletion waits for the event loop, so picker() can still be read inside the callback.
    deleteLater();
    closed(ok);
}

void PickerOverlay::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            return answer(false);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return answer(true);
        default:
            ModalOverlay::keyPressEvent(event);
    }
}

}  // namespace zivo::ui

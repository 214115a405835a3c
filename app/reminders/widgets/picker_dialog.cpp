/*
 * Lays a dimmed overlay with a small card across a host widget and reports a time or a date
 * through a callback. The two static functions build the input field, hand it to the shared
 * constructor and then store a closure that turns OK or Cancel into a value or none. The buttons
 * end in answer(), which takes the closure out, hides the overlay, schedules its deletion and then
 * calls the closure. An event filter on the host keeps the overlay's size in step.
 */
#include "app/reminders/widgets/picker_dialog.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <utility>

namespace zivo::reminders {

PickerDialog* PickerDialog::pickTime(QWidget* host, ClockTime initial, ClockMode mode,
                                     std::function<void(std::optional<ClockTime>)> onClosed, const QString& title) {
    auto* edit = new QTimeEdit(QTime(initial.hour(), initial.minute()));
    edit->setObjectName(QStringLiteral("time-picker"));
    // The format changes the display alone; the field still holds a 24-hour time, so 21:30 reads
    // "9:30 PM" and comes back as hour 21.
    edit->setDisplayFormat(mode == ClockMode::twentyFourHour ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
    auto* dialog = new PickerDialog(host, title, edit);
    dialog->time_ = edit;
    // The raw pointer to the field is valid here because answer() calls this closure before the
    // deferred deletion of the dialog and its children.
    dialog->onClosed_ = [edit, onClosed = std::move(onClosed)](bool ok) {
        if (!ok) return onClosed(std::nullopt);
        const QTime time = edit->time();
        onClosed(ClockTime(time.hour(), time.minute()));
    };
    return dialog;
}

PickerDialog* PickerDialog::pickDate(QWidget* host, QDate initial, QDate first, QDate last,
                                     std::function<void(std::optional<QDate>)> onClosed, const QString& title) {
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("date-picker"));
    calendar->setDateRange(first, last);
    // A day outside the range moves to the nearer end. std::clamp needs first to be no later than
    // last.
    calendar->setSelectedDate(std::clamp(initial, first, last));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* dialog = new PickerDialog(host, title, calendar);
    dialog->calendar_ = calendar;
    dialog->onClosed_ = [calendar, onClosed = std::move(onClosed)](bool ok) {
        onClosed(ok ? std::optional<QDate>(calendar->selectedDate()) : std::nullopt);
    };
    return dialog;
}

PickerDialog::PickerDialog(QWidget* host, const QString& title, QWidget* picker) : QFrame(host) {
    setObjectName(QStringLiteral("picker-dialog"));
    // The scrim over the host takes every click, like a modal dialog.
    setAutoFillBackground(true);
    QPalette scrim = palette();
    scrim.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    setPalette(scrim);
    // The host must not be null: it is the parent, the source of resize events and of the card's
    // palette.
    host->installEventFilter(this);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("picker-card"));
    card->setAutoFillBackground(true);
    // Without its own palette the card would inherit the translucent black of the scrim.
    card->setPalette(host->palette());
    card->setFrameShape(QFrame::StyledPanel);
    auto* heading = new QLabel(title);
    QFont f = heading->font();
    f.setPixelSize(16);
    f.setWeight(QFont::Bold);
    heading->setFont(f);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("picker-cancel"));
    ok->setObjectName(QStringLiteral("picker-ok"));
    connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(ok, &QPushButton::clicked, this, [this] { answer(true); });
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(ok);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 12);
    column->addWidget(heading);
    column->addWidget(picker);
    column->addLayout(actions);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    // The overlay is in no layout of the host, so its geometry is set by hand, here and again on
    // each host resize.
    setGeometry(host->rect());
    show();
    raise();
}

void PickerDialog::answer(bool ok) {
    if (!onClosed_) return;
    // Emptying the member first makes a second answer, even one from inside the callback, return
    // at the check above.
    auto closed = std::exchange(onClosed_, nullptr);
    hide();
    // Deletion is deferred because this can run inside the clicked signal of a child button.
    deleteLater();
    closed(ok);
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

}  // namespace zivo::reminders

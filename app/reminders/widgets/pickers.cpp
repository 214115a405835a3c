/*
 * Opens the time and date pickers on the shared overlay and converts between the reminder types
 * and Qt's. A time passes through the ready-made time dialog, while a date uses a calendar set up
 * here. In both cases the caller's callback is moved into an adapter that passes on the picked
 * value or none.
 */
#include "app/reminders/widgets/pickers.h"

#include "app/ui/picker_overlay.h"
#include "app/ui/time_dialog.h"

#include <QCalendarWidget>

#include <algorithm>
#include <utility>

namespace zivo::reminders {

namespace {

const QString kPickerName = QStringLiteral("picker");

}  // namespace

ui::PickerOverlay* pickTime(QWidget* host, ClockTime initial, ClockMode mode,
                            std::function<void(std::optional<ClockTime>)> onClosed, const QString& title) {
    ui::PickerOverlay* overlay = ui::askTimeOver(
        host, QTime(initial.hour(), initial.minute()),
        {.title = title, .name = kPickerName, .twelveHour = mode != ClockMode::twentyFourHour},
        [onClosed = std::move(onClosed)](std::optional<QTime> picked) {
            // Hour and minute carry over; seconds are dropped.
            onClosed(picked ? std::optional<ClockTime>(ClockTime(picked->hour(), picked->minute())) : std::nullopt);
        });
    // The name the screens' tools know the field by, beside the calendar's.
    overlay->picker()->setObjectName(QStringLiteral("time-picker"));
    return overlay;
}

ui::PickerOverlay* pickDate(QWidget* host, QDate initial, QDate first, QDate last,
                            std::function<void(std::optional<QDate>)> onClosed, const QString& title) {
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("date-picker"));
    calendar->setDateRange(first, last);
    // With a range starting on the 10th, an initial day of the 3rd selects the 10th. The range
    // must not be reversed, as std::clamp requires first <= last.
    calendar->setSelectedDate(std::clamp(initial, first, last));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    return new ui::PickerOverlay(host, title, kPickerName, calendar,
                                 [calendar, onClosed = std::move(onClosed)](bool ok) {
                                     onClosed(ok ? std::optional<QDate>(calendar->selectedDate()) : std::nullopt);
                                 });
}

}  // namespace zivo::reminders

#pragma once

#include "app/base/clock_time.h"
#include "app/reminders/wording/reminder_wording.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zivo::ui {
class PickerOverlay;
}

namespace zivo::reminders {

// The reminder screens' time and date pickers, inside the window of `host`
// over a scrim (`ui::PickerOverlay`, its parts named "picker-…"): each
// answers once through its callback, none when cancelled. `title` is the
// picker's help text. A time in the user's clock, in a field named
// "time-picker".
ui::PickerOverlay* pickTime(QWidget* host, ClockTime initial, ClockMode mode,
                            std::function<void(std::optional<ClockTime>)> onClosed,
                            const QString& title = QStringLiteral("Select time"));
// A day on a calendar named "date-picker"; `initial` is clamped into
// first..last.
ui::PickerOverlay* pickDate(QWidget* host, QDate initial, QDate first, QDate last,
                            std::function<void(std::optional<QDate>)> onClosed,
                            const QString& title = QStringLiteral("Select date"));

}  // namespace zivo::reminders

#pragma once

#include "app/base/clock_time.h"
#include "app/base/local_date_time.h"
#include "app/reminders/wording/reminder_wording.h"

#include <QDate>
#include <QFrame>

#include <functional>
#include <optional>

class QCalendarWidget;
class QTimeEdit;

namespace zivo::reminders {

// The time and date pickers of the reminder screens: an overlay over the whole of
// `host` that answers once through its callback (none when cancelled) and
// then deletes itself. Nothing waits in a loop of its own.
class PickerDialog : public QFrame {
    Q_OBJECT
public:
    // `title` is the picker's help text.
    static PickerDialog* pickTime(QWidget* host, ClockTime initial, ClockMode mode,
                                  std::function<void(std::optional<ClockTime>)> onClosed,
                                  const QString& title = QStringLiteral("Select time"));
    // `initial` is clamped into first..last.
    static PickerDialog* pickDate(QWidget* host, QDate initial, QDate first, QDate last,
                                  std::function<void(std::optional<QDate>)> onClosed,
                                  const QString& title = QStringLiteral("Select date"));

    QTimeEdit* timeEdit() const { return time_; }
    QCalendarWidget* calendar() const { return calendar_; }
    void answer(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PickerDialog(QWidget* host, const QString& title, QWidget* picker);

    QTimeEdit* time_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    std::function<void(bool)> onClosed_;
};

}  // namespace zivo::reminders

#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/reminder.h"
#include "app/reminders/model/repeat.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace zivo::reminders {

// The pure decisions behind the assistant's reminder actions: what to add,
// what to say for a list, which reminder to tick off. A refusal is the
// sentence the user hears.
struct Refusal {
    QString sentence;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

inline constexpr qsizetype kReminderTitleLimit = 200;  // characters kept of a title

// The reminder an "add" action asks for.
struct NewReminder {
    QString title;
    LocalDateTime due;
    Repeat repeat;
    bool isAlarm = false;
};

// The user's own words win when the parser finds both a time and a title in
// them; otherwise the backend's title and due time stand (09:00 next when it
// gave none). A repeat the parser found wins over the action's `repeat`.
std::variant<Refusal, NewReminder> reminderToAdd(const Json& action, LocalDateTime now,
                                                 const LocalZone& zone = LocalZone::system());

// The spoken list for the scope "today", "open" or "all": at most six
// reminders by effective time, then how many more.
QString listMessage(const QList<Reminder>& reminders, const QString& scope, LocalDateTime now,
                    const LocalZone& zone = LocalZone::system());

// The one open reminder a "done" action names by `title`: the exact title
// (ignoring case), else the titles that contain it.
std::variant<Refusal, Reminder> reminderToComplete(const QList<Reminder>& reminders, const Json& title);

}  // namespace zivo::reminders

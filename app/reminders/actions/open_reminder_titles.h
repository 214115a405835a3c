#pragma once

#include "app/reminders/model/reminder.h"

#include <QList>
#include <QStringList>

namespace zivo::reminders {

// The backend takes at most this many titles with a request, and refuses the
// whole request with more.
inline constexpr qsizetype kMostReminderTitles = 200;
inline constexpr qsizetype kReminderTitleLength = 200;  // characters (code points)

// The titles of the open reminders in store order, each cut to its first 200
// characters; the first 200 of them.
QStringList openReminderTitles(const QList<Reminder>& store);

}  // namespace zivo::reminders

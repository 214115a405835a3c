#pragma once

#include "app/desktop/menu_reminder.h"
#include "app/reminders/model/reminder.h"

#include <QList>

#include <vector>

namespace zivo::reminders {

// How many reminders the host's menu lists.
inline constexpr int kMenuRows = 10;

// The open reminders with the earliest effective times, earliest first (ties
// keep list order), as the host's menu lists them.
std::vector<desktop::MenuReminder> menuRows(const QList<reminders::Reminder>& reminders);

}  // namespace zivo::reminders

/*
 * Collects open titles until the limit is reached; completed reminders are skipped before the
 * limit is checked, so they take no place.
 */
#include "app/reminders/actions/open_reminder_titles.h"

#include "app/reminders/actions/first_characters.h"

namespace zivo::reminders {

QStringList openReminderTitles(const QList<Reminder>& store) {
    QStringList titles;
    for (const auto& reminder : store) {
        if (reminder.isCompleted()) continue;
        if (titles.size() == kMostReminderTitles) break;
        titles.append(firstCharacters(reminder.title(), kReminderTitleLength));
    }
    return titles;
}

}  // namespace zivo::reminders

#include "app/reminders/model/reminder_groups.h"

#include <algorithm>

namespace zivo::reminders {

ReminderGroups groupReminders(const QList<Reminder>& reminders, LocalDateTime now, const LocalZone& zone) {
    const LocalDateTime startOfTomorrow = zone.dateTime(now.year(), now.month(), now.day() + 1);
    ReminderGroups groups;
    for (const Reminder& reminder : reminders) {
        if (reminder.isCompleted())
            groups.done.append(reminder);
        else if (reminder.effectiveTime() < startOfTomorrow)
            groups.today.append(reminder);
        else
            groups.upcoming.append(reminder);
    }
    const auto byTimeThenTitle = [](const Reminder& a, const Reminder& b) {
        if (a.effectiveTime() != b.effectiveTime()) return a.effectiveTime() < b.effectiveTime();
        return a.title() < b.title();
    };
    std::stable_sort(groups.today.begin(), groups.today.end(), byTimeThenTitle);
    std::stable_sort(groups.upcoming.begin(), groups.upcoming.end(), byTimeThenTitle);
    std::stable_sort(groups.done.begin(), groups.done.end(),
                     [](const Reminder& a, const Reminder& b) { return a.completedAt() > b.completedAt(); });
    return groups;
}

}  // namespace zivo::reminders

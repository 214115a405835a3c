#include "app/reminders/model/reminder_groups.h"

#include <algorithm>

namespace zivo::reminders {

ReminderGroups groupReminders(const QList<Reminder>& reminders, LocalDateTime now, const LocalZone& zone) {
    const LocalDateTime startOfTomorrow = zone.dateTime(now.year(), now.month(), now.day() + 1);
    ReminderGroups groups;
    for (const Reminder& reminder : reminders) {
        if (reminder.isCompleted())
            groups.done.append(reminder);
        else if (zone.resolve(reminder.effectiveTime()) < startOfTomorrow)
            groups.today.append(reminder);
        else
            groups.upcoming.append(reminder);
    }
    // By the times the tiles show: a time the clocks skip sorts where it comes.
    const auto byTimeThenTitle = [&zone](const Reminder& a, const Reminder& b) {
        const LocalDateTime at = zone.resolve(a.effectiveTime());
        const LocalDateTime bt = zone.resolve(b.effectiveTime());
        if (at != bt) return at < bt;
        return a.title() < b.title();
    };
    std::stable_sort(groups.today.begin(), groups.today.end(), byTimeThenTitle);
    std::stable_sort(groups.upcoming.begin(), groups.upcoming.end(), byTimeThenTitle);
    std::stable_sort(groups.done.begin(), groups.done.end(),
                     [](const Reminder& a, const Reminder& b) { return a.completedAt() > b.completedAt(); });
    return groups;
}

}  // namespace zivo::reminders

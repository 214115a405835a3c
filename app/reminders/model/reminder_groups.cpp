#include "app/reminders/model/reminder_groups.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zivo::reminders {

namespace {

// Open reminders by the time the tiles show, then title; each time is read
// through the zone once, not at every comparison.
using Shown = std::pair<LocalDateTime, Reminder>;

QList<Reminder> inShownOrder(std::vector<Shown> shown) {
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.title() < b.second.title();
    });
    QList<Reminder> ordered;
    ordered.reserve(qsizetype(shown.size()));
    for (Shown& entry : shown) ordered.append(std::move(entry.second));
    return ordered;
}

}  // namespace

ReminderGroups groupReminders(const QList<Reminder>& reminders, LocalDateTime now, const LocalZone& zone) {
    const LocalDateTime startOfTomorrow = zone.dateTime(now.year(), now.month(), now.day() + 1);
    ReminderGroups groups;
    std::vector<Shown> today;
    std::vector<Shown> upcoming;
    for (const Reminder& reminder : reminders) {
        if (reminder.isCompleted()) {
            groups.done.append(reminder);
            continue;
        }
        // A time the clocks skip counts, and sorts, where it comes.
        const LocalDateTime shown = zone.resolve(reminder.effectiveTime());
        (shown < startOfTomorrow ? today : upcoming).emplace_back(shown, reminder);
    }
    groups.today = inShownOrder(std::move(today));
    groups.upcoming = inShownOrder(std::move(upcoming));
    std::stable_sort(groups.done.begin(), groups.done.end(),
                     [](const Reminder& a, const Reminder& b) { return a.completedAt() > b.completedAt(); });
    return groups;
}

}  // namespace zivo::reminders

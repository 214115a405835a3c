/*
 * Sorts the open reminders in one pass into those due since the last look and those still ahead,
 * of which only the nearest counts.
 */
#include "app/reminders/services/foreground_watch.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zivo::reminders {

ForegroundWatch watchForeground(const QList<Reminder>& reminders, Instant checkedUntil, Instant now,
                                const LocalZone& zone) {
    std::vector<std::pair<Instant, QString>> due;
    std::optional<Instant> next;
    for (const Reminder& reminder : reminders) {
        if (reminder.isCompleted()) continue;
        const Instant at = zone.toInstant(reminder.effectiveTime());
        if (at > now) {
            if (!next || at < *next) next = at;
        } else if (at > checkedUntil) {
            due.emplace_back(at, reminder.id());
        }
    }
    // Stable, so reminders due at the same instant keep their order in the list.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    ForegroundWatch watch;
    for (auto& [at, id] : due) watch.due.append(std::move(id));
    // A reminder 10 s ahead gives 10 s, one three hours ahead gives 30 s.
    if (next) watch.lookAgain = std::min(*next - now, kForegroundStep);
    return watch;
}

}  // namespace zivo::reminders

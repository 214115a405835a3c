/*
 * Sorts pointers into the caller's list, so reminders are copied into menu rows only once the cut
 * is made.
 */
#include "app/main/reminders/menu_rows.h"

#include <algorithm>

namespace zivo::reminders {

std::vector<desktop::MenuReminder> menuRows(const QList<reminders::Reminder>& reminders) {
    std::vector<const reminders::Reminder*> open;
    for (const reminders::Reminder& r : reminders) {
        if (!r.completedAt()) open.push_back(&r);
    }
    std::stable_sort(open.begin(), open.end(),
                     [](const auto* a, const auto* b) { return a->effectiveTime() < b->effectiveTime(); });
    // Cutting after the sort drops the latest ones: of 12 open reminders the last two go.
    if (open.size() > static_cast<std::size_t>(kMenuRows)) open.resize(kMenuRows);
    std::vector<desktop::MenuReminder> rows;
    rows.reserve(open.size());
    for (const auto* r : open) rows.push_back({r->id(), r->title(), r->effectiveTime()});
    return rows;
}

}  // namespace zivo::reminders

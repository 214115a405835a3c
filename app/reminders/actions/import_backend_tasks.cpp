/*
 * Walks the old tasks one by one, turns each usable one into a reminder and saves it through the
 * scheduler before looking at the next. Saves are not grouped: when one throws, the tasks before
 * it have already been saved.
 */
#include "app/reminders/actions/import_backend_tasks.h"

#include "app/reminders/actions/action_values.h"

#include <algorithm>

namespace zivo::reminders {
namespace {

// A reminder nudged this many times is not nudged again.
constexpr int kNudgedOut = 3;

// Gives null for a missing key or a task that is not an object, so malformed entries fall through
// to the defaults.
Json field(const Json& task, const char* key) {
    if (!task.is_object()) return nullptr;
    const auto it = task.find(key);
    return it != task.end() ? *it : Json();
}

bool alreadyHeld(const QList<Reminder>& store, const QString& title, LocalDateTime due) {
    return std::any_of(store.begin(), store.end(),
                       [&](const Reminder& r) { return r.title() == title && r.due() == due; });
}

}  // namespace

QCoro::Task<int> importBackendTasks(ReminderServices services, Json tasks, LocalDateTime now) {
    if (!tasks.is_array()) co_return 0;
    const LocalZone& zone = services.store.zone();
    int saved = 0;
    for (const Json& task : tasks) {
        const Json title = field(task, "title");
        const QString name = title.is_string() ? json::toQString(title).trimmed() : QString();
        if (name.isEmpty()) continue;
        const LocalDateTime due = parseLocalDue(field(task, "due"), zone).value_or(nextDefaultTime(now));
        // The store is read afresh for each task, so earlier saves of this run count as well.
        if (alreadyHeld(services.store.reminders().value(), name, due)) continue;
        const LocalDateTime created = parseLocalDue(field(task, "created"), zone).value_or(now);
        // Only a JSON true counts; 1 or "true" leaves the task open.
        const bool done = field(task, "done") == Json(true);
        std::optional<LocalDateTime> completedAt;
        int nudges = 0;
        if (done) {
            // The import time stands in as the completion time.
            completedAt = now;
        } else if (zone.toInstant(due) <= zone.toInstant(now)) {
            nudges = kNudgedOut;
        }
        co_await services.scheduler.save(Reminder(Reminder::newId(), name, QString(), due, Repeat::none(), created,
                                                  completedAt, std::nullopt, nudges));
        ++saved;
    }
    co_return saved;
}

}  // namespace zivo::reminders

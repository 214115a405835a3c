#include "app/documents/reminder_store.h"

#include "app/documents/zivo_store.h"

#include <algorithm>

namespace zivo::documents {

using reminders::Reminder;

ReminderStore::ReminderStore(ZivoStore& owner) : owner_(owner) {}

Listenable<SaveState>& ReminderStore::saveState() {
    return owner_.saveState();
}

Listenable<QStringList>& ReminderStore::notices() {
    return owner_.notices();
}

void ReminderStore::publish(QList<Reminder> reminders) {
    std::stable_sort(reminders.begin(), reminders.end(),
                     [](const Reminder& a, const Reminder& b) { return a.effectiveTime() < b.effectiveTime(); });
    listenable_.set(std::move(reminders));
}

QCoro::Task<void> ReminderStore::upsert(const Reminder& reminder) {
    return upsertAll({reminder});
}

QCoro::Task<void> ReminderStore::upsertAll(const QList<Reminder>& reminders) {
    QList<Reminder> merged;
    const auto put = [&merged](const Reminder& reminder) {
        const auto it =
            std::find_if(merged.begin(), merged.end(), [&](const Reminder& r) { return r.id() == reminder.id(); });
        if (it != merged.end())
            *it = reminder;
        else
            merged.append(reminder);
    };
    // The current list goes through the same merge: a document may hold one id
    // twice, and a copy left behind would outlive the change made to the other.
    for (const Reminder& reminder : value()) put(reminder);
    for (const Reminder& reminder : reminders) put(reminder);
    publish(std::move(merged));
    return owner_.save();
}

std::optional<Reminder> ReminderStore::byId(const QString& id) const {
    for (const Reminder& reminder : value()) {
        if (reminder.id() == id) return reminder;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<Reminder>> ReminderStore::remove(QString id) {
    const std::optional<Reminder> found = byId(id);
    if (!found) co_return std::nullopt;
    QList<Reminder> rest = value();
    rest.removeIf([&](const Reminder& r) { return r.id() == id; });
    publish(std::move(rest));
    co_await owner_.save();
    co_return found;
}

QCoro::Task<void> ReminderStore::clearDone() {
    QList<Reminder> open = value();
    open.removeIf([](const Reminder& r) { return r.isCompleted(); });
    publish(std::move(open));
    return owner_.save();
}

}  // namespace zivo::documents

#pragma once

#include "app/base/listenable.h"
#include "app/reminders/model/reminder.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

namespace zivo::reminders {

class ZivoStore;

// The user's reminders, kept in memory sorted by effective time (snoozedUntil,
// else due). Every change publishes a new list at once, then saves the whole
// document; the returned task follows that one write.
class ReminderStore {
public:
    explicit ReminderStore(ZivoStore& owner);

    const QList<Reminder>& value() const { return listenable_.value(); }
    Listenable<QList<Reminder>>& listenable() { return listenable_; }

    QCoro::Task<void> upsert(const Reminder& reminder);
    // Replaces reminders with the same id in place and appends new ones; of
    // two given with one id the later wins.
    QCoro::Task<void> upsertAll(const QList<Reminder>& reminders);
    std::optional<Reminder> byId(const QString& id) const;
    // The removed reminder; nothing (and no write) when no reminder has the id.
    QCoro::Task<std::optional<Reminder>> remove(QString id);
    // Drops the completed reminders; publishes and saves even when none was.
    QCoro::Task<void> clearDone();

    // Publishes a list without saving (loading the document).
    void publish(QList<Reminder> reminders);

private:
    ZivoStore& owner_;
    Listenable<QList<Reminder>> listenable_{QList<Reminder>{}};
};

}  // namespace zivo::reminders

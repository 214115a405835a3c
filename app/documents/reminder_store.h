#pragma once

#include "app/base/listenable.h"
#include "app/documents/save_failure.h"
#include "app/reminders/model/reminder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

namespace zivo::documents {

class ZivoStore;

// The user's reminders, kept in memory sorted by effective time (snoozedUntil,
// else due). Every change publishes a new list at once, then saves the whole
// document; the returned task follows that one write.
class ReminderStore {
public:
    explicit ReminderStore(ZivoStore& owner);

    const QList<reminders::Reminder>& value() const { return listenable_.value(); }
    Listenable<QList<reminders::Reminder>>& listenable() { return listenable_; }
    // What is not on disk yet, and why (the owner's save state).
    Listenable<SaveState>& saveState();
    // What the start found about the document (the owner's notices).
    Listenable<QStringList>& notices();

    QCoro::Task<void> upsert(const reminders::Reminder& reminder);
    // Replaces reminders with the same id in place and appends new ones; of
    // two given with one id the later wins.
    QCoro::Task<void> upsertAll(const QList<reminders::Reminder>& reminders);
    std::optional<reminders::Reminder> byId(const QString& id) const;
    // The removed reminder; nothing (and no write) when no reminder has the id.
    QCoro::Task<std::optional<reminders::Reminder>> remove(QString id);
    // Drops the completed reminders; publishes and saves even when none was.
    QCoro::Task<void> clearDone();

    // Publishes a list without saving (loading the document).
    void publish(QList<reminders::Reminder> reminders);

private:
    ZivoStore& owner_;
    Listenable<QList<reminders::Reminder>> listenable_{QList<reminders::Reminder>{}};
};

}  // namespace zivo::documents

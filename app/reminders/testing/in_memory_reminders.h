#pragma once

#include "app/base/clock.h"
#include "app/documents/zivo_store.h"
#include "app/reminders/actions/perform_reminder_action.h"
#include "app/reminders/services/local_notifications_gateway.h"
#include "app/reminders/services/zivo_scheduler.h"
#include "platform/notifications/in_memory_notifications_plugin.h"
#include "testing/qt/fake_timer_source.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace zivo::testing {

// The user's reminder store and the notification scheduler over a document
// kept in memory, the in-memory notification service and timers on the given
// clock: the real services, without files, a notification server or waiting.
class InMemoryReminders {
public:
    explicit InMemoryReminders(std::shared_ptr<FixedClock> clock, LocalZone zone = LocalZone::system());
    ~InMemoryReminders();
    InMemoryReminders(const InMemoryReminders&) = delete;
    InMemoryReminders& operator=(const InMemoryReminders&) = delete;

    documents::ZivoStore& store() { return *store_; }
    reminders::ZivoScheduler& scheduler() { return *scheduler_; }
    reminders::ReminderServices services() { return {*store_, *scheduler_}; }
    const QList<reminders::Reminder>& list() const { return store_->reminders().value(); }
    // How many times the document was written: one for every store update.
    int documentWrites() const { return writes_; }
    // Every write fails with this until it is set back to nothing.
    void failWrites(std::optional<documents::SaveFailure> failure) { failWrites_ = std::move(failure); }

    // Puts reminders in the store as they are, without scheduling them.
    QCoro::Task<void> seed(QList<reminders::Reminder> reminders);

private:
    std::shared_ptr<FixedClock> clock_;
    int writes_ = 0;
    std::optional<documents::SaveFailure> failWrites_;
    std::unique_ptr<documents::ZivoStore> store_;
    platform::InMemoryNotificationsPlugin plugin_;
    std::unique_ptr<reminders::LocalNotificationsGateway> gateway_;
    platform::FakeTimerSource timers_;
    std::unique_ptr<reminders::ZivoScheduler> scheduler_;
};

}  // namespace zivo::testing

#pragma once

#include "app/delivery/delivery_scheduler.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <set>

namespace zivo::delivery::testing {

// A scheduler that records each call and completes it on a later turn of the
// event loop; a call named by `failNext` fails once instead.
class FakeDeliveryScheduler final : public DeliveryScheduler {
public:
    // "snooze", "markDone" or "dismiss"; the duration only for a snooze.
    using CallListener =
        std::function<void(const QString& call, const QString& id, std::optional<Microseconds> duration)>;

    Broadcast<reminders::ReminderEvent>& events() override { return events_; }
    std::optional<reminders::ReminderEvent> takeLaunchEvent() override { return std::exchange(launchEvent, {}); }
    QCoro::Task<void> snooze(QString id, Microseconds duration) override;
    QCoro::Task<void> markDone(QString id) override;
    QCoro::Task<void> dismiss(QString id) override;

    // The next call of that name fails with "<call> failed".
    void failNext(const QString& call) { failing_.insert(call); }

    std::optional<reminders::ReminderEvent> launchEvent;
    CallListener onCall;

private:
    QCoro::Task<void> answer(QString call, QString id, std::optional<Microseconds> duration);

    Broadcast<reminders::ReminderEvent> events_;
    std::set<QString> failing_;
    QObject context_;
};

}  // namespace zivo::delivery::testing

/*
 * Adapts the reminders scheduler to the interface the delivery works with. Events and the launch
 * event pass straight through, and the actions are coroutines that await the same scheduler, so no
 * state is kept here.
 */
#pragma once

#include "app/delivery/delivery_scheduler.h"
#include "app/reminders/services/zivo_scheduler.h"

namespace zivo::delivery {

// The app's notification scheduler as the delivery uses it.
class ZivoDeliveryScheduler final : public DeliveryScheduler {
public:
    explicit ZivoDeliveryScheduler(reminders::ZivoScheduler& scheduler) : scheduler_(scheduler) {}

    Broadcast<reminders::ReminderEvent>& events() override { return scheduler_.events(); }
    std::optional<reminders::ReminderEvent> takeLaunchEvent() override { return scheduler_.takeLaunchEvent(); }
    QCoro::Task<void> snooze(QString id, Microseconds duration) override;
    QCoro::Task<void> markDone(QString id) override;
    QCoro::Task<void> dismiss(QString id) override;

private:
    // Not owned: it must outlive this adapter and any action still running.
    reminders::ZivoScheduler& scheduler_;
};

}  // namespace zivo::delivery

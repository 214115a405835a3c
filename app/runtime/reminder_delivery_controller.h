#pragma once

#include "app/runtime/reminder_delivery.h"

namespace zivo::runtime {

// Stands in for the on-screen delivery until the buddy's stage and the pop-up
// land: it shows nothing and never lets the buddy climb in. Due reminders
// still reach the user as system notifications.
class ReminderDeliveryController final : public ReminderDelivery {
public:
    void start() override {}
    QCoro::Task<void> handleEvent(reminders::ReminderEvent) override { co_return; }
    QCoro::Task<bool> preRoll(QString) override { co_return false; }
    void onResumed() override {}
};

}  // namespace zivo::runtime

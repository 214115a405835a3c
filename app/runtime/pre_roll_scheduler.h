#pragma once

#include "app/runtime/reminder_delivery.h"
#include "app/runtime/zivo_services.h"
#include "platform/timers/one_shot_timer.h"

#include <QSet>
#include <QString>

#include <memory>

namespace zivo::runtime {

// Lets the buddy climb in shortly before the next reminder is due: one timer
// for the earliest open reminder, re-armed on every change of the list. Each
// due time is pre-rolled at most once while the process runs.
class PreRollScheduler {
public:
    PreRollScheduler(ZivoServices& services, ReminderDelivery& delivery, platform::TimerSource& timers);
    ~PreRollScheduler();
    PreRollScheduler(const PreRollScheduler&) = delete;
    PreRollScheduler& operator=(const PreRollScheduler&) = delete;

    void start();

private:
    void arm();
    void fire(QString reminderId, QString key);

    ZivoServices& services_;
    ReminderDelivery& delivery_;
    platform::TimerSource& timers_;
    std::unique_ptr<platform::OneShotTimer> timer_;
    QSet<QString> done_;
    int subscription_ = 0;
};

}  // namespace zivo::runtime

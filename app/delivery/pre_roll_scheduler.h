#pragma once

#include "app/documents/zivo_store.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace zivo::delivery {

// Lets the buddy climb in shortly before the next reminder is due: one timer
// for the earliest open reminder, re-armed on every change of the list. Each
// due time is pre-rolled at most once while the process runs.
class PreRollScheduler {
public:
    // Asks the delivery to let the buddy climb in for the reminder; true when
    // he started.
    using PreRoll = std::function<QCoro::Task<bool>(QString reminderId)>;

    // Without desktop views nothing is ever armed.
    PreRollScheduler(documents::ZivoStore& store, bool desktop, PreRoll preRoll, platform::TimerSource& timers);
    ~PreRollScheduler();
    PreRollScheduler(const PreRollScheduler&) = delete;
    PreRollScheduler& operator=(const PreRollScheduler&) = delete;

    void start();

private:
    void arm();
    void fire(QString reminderId, QString key);

    documents::ZivoStore& store_;
    bool desktop_;
    PreRoll preRoll_;
    platform::TimerSource& timers_;
    std::unique_ptr<platform::OneShotTimer> timer_;
    QSet<QString> done_;
    int subscription_ = 0;
};

}  // namespace zivo::delivery

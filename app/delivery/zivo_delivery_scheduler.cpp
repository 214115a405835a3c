/*
 * Forwards each reminder action to the wrapped scheduler and completes when that call does. Ids
 * are taken by value, so the coroutine owns them.
 */
#include "app/delivery/zivo_delivery_scheduler.h"

namespace zivo::delivery {

QCoro::Task<void> ZivoDeliveryScheduler::snooze(QString id, Microseconds duration) {
    co_await scheduler_.snooze(std::move(id), duration);
}

QCoro::Task<void> ZivoDeliveryScheduler::markDone(QString id) {
    co_await scheduler_.markDone(std::move(id));
}

QCoro::Task<void> ZivoDeliveryScheduler::dismiss(QString id) {
    co_await scheduler_.dismiss(std::move(id));
}

}  // namespace zivo::delivery

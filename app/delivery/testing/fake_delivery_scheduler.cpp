/*
 * Sends the three scheduler calls through answer, which tells onCall first and then suspends, so a
 * caller gets its result only once the event loop runs.
 */
#include "app/delivery/testing/fake_delivery_scheduler.h"

#include "app/base/async_latch.h"

#include <QMetaObject>

#include <memory>
#include <stdexcept>

namespace zivo::delivery::testing {

QCoro::Task<void> FakeDeliveryScheduler::snooze(QString id, Microseconds duration) {
    return answer(QStringLiteral("snooze"), std::move(id), duration);
}

QCoro::Task<void> FakeDeliveryScheduler::markDone(QString id) {
    return answer(QStringLiteral("markDone"), std::move(id), std::nullopt);
}

QCoro::Task<void> FakeDeliveryScheduler::dismiss(QString id) {
    return answer(QStringLiteral("dismiss"), std::move(id), std::nullopt);
}

QCoro::Task<void> FakeDeliveryScheduler::answer(QString call, QString id, std::optional<Microseconds> duration) {
    if (onCall) onCall(call, id, duration);
    // erase removes the name, so a failure is used once. It is read before the wait, so a failNext
    // made meanwhile applies to the following call.
    const bool fails = failing_.erase(call) > 0;
    auto later = std::make_shared<AsyncLatch>();
    QMetaObject::invokeMethod(
        &context_, [later] { later->open(); }, Qt::QueuedConnection);
    co_await later->wait();
    if (fails) throw std::runtime_error((call + QStringLiteral(" failed")).toStdString());
}

}  // namespace zivo::delivery::testing

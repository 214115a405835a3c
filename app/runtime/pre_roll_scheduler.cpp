/*
 * Keeps at most one timer, for whatever planPreRoll answers: a reminder to announce, a later
 * moment to plan again, or nothing. A list change or a fired pre-roll leads back to arm(), which
 * drops the old timer and plans from the current list.
 */
#include "app/runtime/pre_roll_scheduler.h"

#include "app/runtime/fire_and_forget.h"
#include "app/runtime/pre_roll_pick.h"

namespace zivo::runtime {

PreRollScheduler::PreRollScheduler(ZivoServices& services, ReminderDelivery& delivery, platform::TimerSource& timers)
    : services_(services), delivery_(delivery), timers_(timers) {}

// Zero means start() never subscribed.
PreRollScheduler::~PreRollScheduler() {
    if (subscription_ != 0) services_.store.reminders().listenable().removeListener(subscription_);
}

void PreRollScheduler::start() {
    subscription_ = services_.store.reminders().listenable().addListener([this](const auto&) { arm(); });
    arm();
}

void PreRollScheduler::arm() {
    timer_.reset();
    if (!services_.desktop) return;
    const reminders::ZivoStore& store = services_.store;
    const PreRollPlan plan =
        planPreRoll(services_.store.reminders().value(), store.clock().nowInstant(), store.zone(), done_);
    if (const auto* pick = std::get_if<PreRollPick>(&plan)) {
        timer_ = timers_.start(pick->delay, [this, id = pick->reminderId, key = pick->key] { fire(id, key); });
    } else if (const auto* later = std::get_if<PreRollLookAgain>(&plan)) {
        timer_ = timers_.start(later->delay, [this] { arm(); });
    }
}

void PreRollScheduler::fire(QString reminderId, QString key) {
    // Recorded before the delivery runs and before arm(), or the next plan could pick the same due
    // time again.
    done_.insert(key);
    // The delivery decides whether the buddy really climbs in.
    fireAndForget(delivery_.preRoll(std::move(reminderId)), QStringLiteral("pre-roll"));
    arm();
}

}  // namespace zivo::runtime

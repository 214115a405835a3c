/*
 * Keeps a single timer running towards the next pre-roll. Each change of the reminder list, each
 * look-again and each firing plans afresh from the current list, so a timer set for an outdated
 * list is dropped first.
 */
#include "app/delivery/pre_roll_scheduler.h"

#include "app/base/fire_and_forget.h"
#include "app/delivery/pre_roll_pick.h"

namespace zivo::delivery {

PreRollScheduler::PreRollScheduler(documents::ZivoStore& store, bool desktop, PreRoll preRoll,
                                   platform::TimerSource& timers)
    : store_(store), desktop_(desktop), preRoll_(std::move(preRoll)), timers_(timers) {}

PreRollScheduler::~PreRollScheduler() {
    if (subscription_ != 0) store_.reminders().listenable().removeListener(subscription_);
}

void PreRollScheduler::start() {
    subscription_ = store_.reminders().listenable().addListener([this](const auto&) { arm(); });
    arm();
}

void PreRollScheduler::arm() {
    timer_.reset();
    if (!desktop_) return;
    const PreRollPlan plan = planPreRoll(store_.reminders().value(), store_.clock().nowInstant(), store_.zone(), done_);
    if (const auto* pick = std::get_if<PreRollPick>(&plan)) {
        timer_ = timers_.start(pick->delay, [this, id = pick->reminderId, key = pick->key] { fire(id, key); });
    } else if (const auto* later = std::get_if<PreRollLookAgain>(&plan)) {
        timer_ = timers_.start(later->delay, [this] { arm(); });
    }
}

void PreRollScheduler::fire(QString reminderId, QString key) {
    // The key must be in the set before arm() runs: a reminder 7 s away is still beyond the 3 s
    // notice and would be picked again at once with a delay of zero.
    done_.insert(key);
    // The delivery decides whether the buddy really climbs in.
    fireAndForget(preRoll_(std::move(reminderId)), QStringLiteral("pre-roll"));
    arm();
}

}  // namespace zivo::delivery

/*
 * Runs one delivery at a time from its arrival to the buddy's way home. Scheduler events, pop-up
 * and overlay actions and pre-rolls all meet in the current delivery; while it is set, other
 * reminders and custom alerts wait in two queues. Opening presents the pop-up, with a climb if
 * possible, then the user's answer closes the delivery, and finish() clears the stage and starts
 * the next one. Many steps wait on the desktop or the scheduler, so code that resumes compares the
 * current delivery with the one it started with before going on.
 */
#include "app/delivery/reminder_delivery_controller.h"

#include "app/base/background_task.h"
#include "app/base/local_zone.h"
#include "app/buddy_stage/mascot_stage_geometry.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace zivo::delivery {

namespace {

// Counted from the end of the snooze call, whether it succeeded or failed, until the delivery is
// marked as leaving.
constexpr auto kSettle = std::chrono::milliseconds(2600);
// setNudge() clamps to this level and armNudge() sets no timer once it is reached, which ends the
// chain of nudges.
constexpr int kTopNudge = 3;
// The overlay of a delivery's own climb, and of a pre-roll, which waits for
// the reminder to fall due.
constexpr double kEntranceSeconds = 8;
// A climb begun 7 s ahead and taken over when the reminder falls due may run for another 8 s, 15 s
// in all, which still fits.
constexpr double kPreRollSeconds = 19;
// Whatever the entrance view reports, the buddy is on stage this long after
// the climb began.
constexpr auto kEntranceLimit = std::chrono::seconds(8);
// A pre-roll nobody took ends this long after the reminder fell due.
constexpr auto kPreRollGrace = std::chrono::seconds(6);
// The buddy's feet stand this far above the bottom of the strip window.
constexpr double kFeetAboveStrip = 4.8;
constexpr double kUnit = 0.48;

}  // namespace

ReminderDeliveryController::ReminderDeliveryController(DeliveryServices services, buddy_stage::ActiveBuddy& buddy,
                                                       ReduceMotion reduceMotion)
    : services_(services), buddy_(buddy), reduceMotion_(std::move(reduceMotion)) {}

ReminderDeliveryController::~ReminderDeliveryController() {
    dispose();
}

// Created on first use, because homeSide() may ask for it without start() having run the home
// spot.
home_spot::HomeSpotController& ReminderDeliveryController::home() {
    if (!home_) home_ = std::make_unique<home_spot::HomeSpotController>(services_.bridge);
    return *home_;
}

void ReminderDeliveryController::start() {
    schedulerSubscription_ = services_.scheduler.events().listen([this](const reminders::ReminderEvent& event) {
        runInBackground(handleEvent(event), QStringLiteral("delivery event"));
    });
    desktop::NativeBridge& bridge = services_.bridge;
    bridgeSubscriptions_.push_back(bridge.listenOpenReminders([this](const desktop::OpenReminderEvent& event) {
        runInBackground(open(event.reminderId, 0), QStringLiteral("open reminder"));
    }));
    bridgeSubscriptions_.push_back(
        bridge.listenOverlayActions([this](const desktop::OverlayActionEvent& event) { onOverlay(event); }));
    bridgeSubscriptions_.push_back(
        bridge.listenPopupActions([this](const desktop::PopupActionEvent& event) { onPopup(event); }));
    if (auto launch = services_.scheduler.takeLaunchEvent()) {
        runInBackground(handleEvent(*launch), QStringLiteral("launch event"));
    }
    if (services_.desktop) runInBackground(home().start(), QStringLiteral("buddy home"));
}

// Done, snooze and dismiss arrive here as things that have already happened, so they only clear
// the stage and are not sent back to the scheduler. Fired and open both bring the reminder up,
// with the nudge level the event carries.
QCoro::Task<void> ReminderDeliveryController::handleEvent(reminders::ReminderEvent event) {
    switch (event.action) {
        case reminders::ReminderAction::done:
        case reminders::ReminderAction::snooze:
        case reminders::ReminderAction::dismiss:
            closeIfShowing(event.reminderId);
            break;
        case reminders::ReminderAction::fired:
        case reminders::ReminderAction::open:
            co_await open(event.reminderId, event.nudgeLevel);
            break;
    }
}

// An unknown or completed reminder is ignored. Otherwise a free stage is taken at once, a reminder
// already on stage can only have its nudge level raised, and anything else joins the queue.
QCoro::Task<void> ReminderDeliveryController::open(QString reminderId, int nudgeLevel) {
    const std::optional<reminders::Reminder> reminder = services_.store.reminders().byId(reminderId);
    if (!reminder || reminder->isCompleted()) co_return;
    if (!current_) {
        const QString line = services_.lines.reminderSpeech(reminder->title(),
                                                            services_.store.settings().value().userName(), nudgeLevel);
        auto delivery = std::make_shared<Delivery>(*reminder, std::nullopt, nudgeLevel, line);
        // The stage is taken before the first wait. A second open() that comes in while the pop-up
        // is being presented then finds it occupied and queues, or raises the level, instead of
        // starting a rival delivery.
        current_ = delivery;
        settleTimer_.reset();
        if (services_.desktop) co_await showPopup(delivery);
        if (current_ != delivery) co_return;
        armNudge();
        notify();
        co_return;
    }
    // Only a higher level counts: with level 2 on stage, an event at level 1 or 2 changes nothing
    // and the line is not spoken again.
    if (!current_->custom && current_->reminder.id() == reminderId) {
        if (!current_->isClosed() && current_->nudgeLevel < nudgeLevel) setNudge(nudgeLevel);
        co_return;
    }
    // A reminder waits in the queue at most once and keeps the place and level it first came with.
    const bool queued =
        std::any_of(queue_.begin(), queue_.end(), [&](const QueuedReminder& entry) { return entry.id == reminderId; });
    if (!queued) queue_.push_back({reminderId, nudgeLevel});
}

// Follows the same path as open(), but with its own queue, with duplicates told by the custom id,
// and without a nudge timer, since custom alerts are never nudged.
QCoro::Task<void> ReminderDeliveryController::openCustom(CustomDelivery custom) {
    if (!current_) {
        auto delivery =
            std::make_shared<Delivery>(syntheticReminder(custom, services_.clock.now()), custom, 0, custom.line);
        current_ = delivery;
        settleTimer_.reset();
        if (services_.desktop) co_await showPopup(delivery);
        if (current_ != delivery) co_return;
        notify();
        co_return;
    }
    if (current_->custom && current_->custom->id == custom.id) co_return;
    const bool queued = std::any_of(customQueue_.begin(), customQueue_.end(),
                                    [&](const CustomDelivery& entry) { return entry.id == custom.id; });
    if (!queued) customQueue_.push_back(std::move(custom));
}

// Starts the climb before there is a delivery, so it runs only if the buddy is on a visible strip,
// motion is allowed and nothing else holds the stage. The result is true only once the climb has
// begun.
QCoro::Task<bool> ReminderDeliveryController::preRoll(QString reminderId) {
    if (!services_.desktop || reduceMotion_() || current_ || pendingClimb_ ||
        buddy_.place() != buddy_stage::BuddyPlace::strip || !services_.store.settings().value().showRunner())
        co_return false;
    const std::optional<reminders::Reminder> reminder = services_.store.reminders().byId(reminderId);
    if (!reminder || reminder->isCompleted()) co_return false;
    const Instant due = LocalZone::system().toInstant(reminder->effectiveTime());
    const std::optional<desktop::EntranceGeometry> geometry =
        co_await services_.bridge.showBuddyOverlay(kPreRollSeconds);
    if (!geometry || disposed_) co_return false;
    // The stage may have been taken while the overlay was being shown, so the conditions are
    // tested again.
    if (current_ || pendingClimb_ || buddy_.place() != buddy_stage::BuddyPlace::strip) {
        // With a delivery or another climb under way the overlay may be in use by it, so it is
        // hidden only when neither exists.
        if (!current_ && !pendingClimb_)
            runInBackground(services_.bridge.hideEntranceOverlay(), QStringLiteral("hide entrance"));
        co_return false;
    }
    auto plan = climbFor(*geometry, false);
    pendingClimb_ = PendingClimb{*geometry, reminderId, plan};
    buddy_.startClimb(plan);
    // With 7 s left until the reminder is due the timer runs 13 s; once the grace is over as well,
    // the wait is zero rather than negative.
    const Microseconds left = std::max(Microseconds(0), due + kPreRollGrace - services_.clock.nowInstant());
    preRollTimer_ = services_.timers.start(left, [this] { abortPreRoll(); });
    notify();
    co_return true;
}

// Ends a climb that no delivery has claimed. showPopup() empties the pending climb when it takes
// over, so a late call returns at the first test.
void ReminderDeliveryController::abortPreRoll() {
    if (!pendingClimb_) return;
    const PendingClimb pending = std::move(*pendingClimb_);
    pendingClimb_.reset();
    preRollTimer_.reset();
    // A delivery that took the climb over brings him home itself.
    if (current_) return;
    if (pending.geometry.strip) {
        // Overlay coordinates become strip coordinates by taking off the strip's left edge: an
        // edge at 1500 with the strip starting at 100 puts him down at 1400.
        buddy_.returnToStrip(false, pending.plan->edgeX() - pending.geometry.strip->left());
    } else {
        buddy_.returnToStrip();
    }
    runInBackground(services_.bridge.hideEntranceOverlay(), QStringLiteral("hide entrance"));
    notify();
}

std::shared_ptr<buddy_stage::ClimbPlan> ReminderDeliveryController::climbFor(const desktop::EntranceGeometry& geometry,
                                                                             bool quick) const {
    const QSizeF display = geometry.size;
    // Without a known strip, the bottom 160 units of the overlay stand in for it. On a height of
    // 1080 that is 920 to 1080, which puts the ground at 1075.2.
    const QRectF strip = geometry.strip.value_or(QRectF(0, display.height() - 160, display.width(), 160));
    const double ground = strip.bottom() - kFeetAboveStrip;
    // From where he stands on the strip when he is there to be seen; else
    // he comes in from just beyond the right edge.
    const bool onStrip = buddy_.stripX() && buddy_.place() == buddy_stage::BuddyPlace::strip &&
                         services_.store.settings().value().showRunner();
    const double startX = onStrip ? strip.left() + *buddy_.stripX() : display.width() + 40;
    // A start in the right half, or a missing left panel, leads to the regular pop-up position; a
    // start in the left half uses the left one. On a width of 1920, a start at 500 picks the left
    // panel if there is one.
    const QRectF panel = startX >= display.width() / 2 || !geometry.popupLeft ? geometry.popup : *geometry.popupLeft;
    const QRectF scene = estimatedScene(panel.size()).translated(panel.topLeft());
    return std::make_shared<buddy_stage::ClimbPlan>(buddy_stage::ClimbPlan::Inputs{.quick = quick,
                                                                                   .overlaySize = display,
                                                                                   .start = {startX, ground},
                                                                                   .scene = scene,
                                                                                   .ground = ground,
                                                                                   .unit = kUnit});
}

// Works out where the scene will be before the panel exists, since the climb has to be planned
// first. A panel of 400 by 500 leaves 384 by 376 for the stage, and the result is moved by 8 and
// 62 back into panel coordinates. The numbers have to match the card's real margins, or he lands
// beside his scene.
QRectF ReminderDeliveryController::estimatedScene(QSizeF panel) {
    // The card's stage sits inside the panel's margins.
    const QSizeF inner(panel.width() - 16, panel.height() - 124);
    return buddy_stage::MascotStageGeometry::sceneRect(inner).translated(8, 62);
}

// Presents the delivery in one of three ways: without motion, by taking over a pre-roll's climb,
// or with a quick climb of its own. If no climb can be run, the buddy is put straight on the
// stage.
QCoro::Task<void> ReminderDeliveryController::showPopup(std::shared_ptr<Delivery> delivery) {
    const bool still = reduceMotion_();
    // Taking the pending climb out and stopping its timer hands it to this delivery; otherwise the
    // pre-roll's end would send the buddy home and hide the overlay in the middle of the entrance.
    const std::optional<PendingClimb> pending = std::exchange(pendingClimb_, std::nullopt);
    preRollTimer_.reset();
    delivery->reduceMotion = still;
    delivery->inPopup = true;
    // Line and side are read when this is called, not when it is defined. The side must therefore
    // be settled first, and a line changed by a nudge during the overlay wait is the one shown.
    const auto show = [this, delivery] {
        return services_.bridge.showReminderPopup(delivery->line, delivery->reminder.id(), delivery->reminder.title(),
                                                  delivery->side);
    };
    if (still) {
        if (pending) runInBackground(services_.bridge.hideEntranceOverlay(), QStringLiteral("hide entrance"));
        delivery->entrance.reset();
        delivery->landed = true;
        delivery->side = homeSide();
        buddy_.toStage();
        // Only this delivery's own record changes, current or not.
        delivery->inPopup = co_await show();
        co_return;
    }

    std::shared_ptr<buddy_stage::ClimbPlan> plan;
    std::optional<desktop::EntranceGeometry> geometry;
    // A pre-roll is only worth continuing while he is still on the climb; in any other place its
    // plan no longer fits him.
    const bool preRolled = pending && buddy_.place() == buddy_stage::BuddyPlace::climbing;
    if (preRolled) {
        delivery->entrance = BuddyEntrance::climb;
        plan = pending->plan;
        geometry = pending->geometry;
    } else {
        delivery->entrance = BuddyEntrance::quickClimb;
    }
    // entranceLanded() ignores a delivery already marked as landed, so the mark has to be off
    // before a climb can report.
    delivery->landed = false;
    if (!plan) {
        // Only from the strip is there a way to climb. From elsewhere no overlay is requested, the
        // plan stays empty and he goes directly to the stage.
        if (buddy_.place() == buddy_stage::BuddyPlace::strip) {
            geometry = co_await services_.bridge.showBuddyOverlay(kEntranceSeconds);
            if (current_ != delivery) co_return;
        }
        if (geometry) plan = climbFor(*geometry, true);
    }
    delivery->side = plan ? plan->side() : homeSide();
    delivery->inPopup = co_await show();
    // A climb needs a panel to arrive at, and the delivery may have ended while the panel was
    // being shown.
    if (plan && geometry && delivery->inPopup && current_ == delivery) {
        // A taken-over climb is already running; starting it again would send him back to its
        // beginning.
        if (!preRolled) buddy_.startClimb(plan);
        // He may drop onto the stage as soon as he is up.
        plan->release();
        delivery->climb = plan;
        delivery->geometry = geometry;
        // From here on the overlay belongs to this delivery: entranceOverlayDone() or finish(),
        // whichever comes first, sees the cleared mark and hides it.
        delivery->entranceDone = false;
        startEntranceTimer(delivery);
        co_return;
    }
    if (pending || geometry) runInBackground(services_.bridge.hideEntranceOverlay(), QStringLiteral("hide entrance"));
    delivery->entrance.reset();
    delivery->landed = true;
    buddy_.toStage();
}

// The fallback for an entrance view that never reports. It makes the same two calls the view would
// make, and each ignores a repeat, so a view that has already reported one of them does no harm.
// The weak pointer keeps the timer from holding a finished delivery alive.
void ReminderDeliveryController::startEntranceTimer(const std::shared_ptr<Delivery>& delivery) {
    entranceTimer_ = services_.timers.start(kEntranceLimit, [this, held = std::weak_ptr(delivery)] {
        const std::shared_ptr<Delivery> entering = held.lock();
        if (!entering || current_ != entering) return;
        const QString id = entering->reminder.id();
        entranceLanded(id);
        entranceOverlayDone(id);
    });
}

// Each nudge arms the next through setNudge(). With the default interval of 300 s, a delivery
// opened at level 0 reaches level 1 after 5 minutes, 2 after 10 and 3 after 15, then stays there.
// Custom and closed deliveries get no timer.
void ReminderDeliveryController::armNudge() {
    nudgeTimer_.reset();
    const std::shared_ptr<Delivery> delivery = current_;
    if (!delivery || delivery->custom || delivery->nudgeLevel >= kTopNudge || delivery->isClosed()) return;
    nudgeTimer_ = services_.timers.start(services_.nudgeInterval, [this, held = std::weak_ptr(delivery)] {
        const std::shared_ptr<Delivery> due = held.lock();
        if (due && current_ == due && !due->isClosed()) setNudge(due->nudgeLevel + 1);
    });
}

void ReminderDeliveryController::setNudge(int level) {
    const std::shared_ptr<Delivery> delivery = current_;
    if (!delivery) return;
    delivery->nudgeLevel = std::clamp(level, 0, kTopNudge);
    delivery->line = services_.lines.nudge(delivery->nudgeLevel, delivery->reminder.title());
    // The nudge is spoken in place of the first line; leaving the arriving phase keeps
    // deliveryShown() from speaking as well.
    if (delivery->phase == DeliveryPhase::arriving) delivery->phase = DeliveryPhase::waiting;
    say(delivery->line);
    const QString id = delivery->reminder.id();
    // The stored count only ever rises here, so a reminder deleted meanwhile is not written back
    // and a higher stored count is kept.
    if (const auto stored = services_.store.reminders().byId(id);
        stored && stored->nudgeCount() < delivery->nudgeLevel) {
        reminders::Reminder::Changes changes;
        changes.nudgeCount = delivery->nudgeLevel;
        runInBackground(services_.store.reminders().upsert(stored->copyWith(changes)), QStringLiteral("nudge count"));
    }
    if (delivery->inPopup) runInBackground(refreshPopup(delivery), QStringLiteral("nudge pop-up"));
    armNudge();
    notify();
}

QCoro::Task<void> ReminderDeliveryController::refreshPopup(std::shared_ptr<Delivery> delivery) {
    const bool shown = co_await services_.bridge.showReminderPopup(delivery->line, delivery->reminder.id(),
                                                                   delivery->reminder.title(), delivery->side);
    // A refused refresh leaves the panel empty: the main window's stage takes
    // the delivery over, as when the first presentation is refused.
    if (shown || disposed_ || current_ != delivery || !delivery->inPopup) co_return;
    delivery->inPopup = false;
    notify();
}

// The view may report more than once: the phase lets only the first report through, so the opening
// line is spoken once.
void ReminderDeliveryController::deliveryShown() {
    if (!current_ || current_->phase != DeliveryPhase::arriving) return;
    current_->phase = DeliveryPhase::waiting;
    say(current_->line);
    notify();
}

// Landing and the end of the overlay are separate reports. This one moves the buddy to the stage
// while the overlay may still be up; entranceOverlayDone() takes the overlay away. The id drops
// reports meant for an earlier delivery.
void ReminderDeliveryController::entranceLanded(const QString& reminderId) {
    if (!current_ || current_->reminder.id() != reminderId || current_->landed) return;
    current_->landed = true;
    buddy_.toStage();
    notify();
}

void ReminderDeliveryController::entranceOverlayDone(const QString& reminderId) {
    if (!current_ || current_->reminder.id() != reminderId || current_->entranceDone) return;
    current_->entranceDone = true;
    entranceTimer_.reset();
    runInBackground(services_.bridge.hideEntranceOverlay(), QStringLiteral("hide entrance"));
    notify();
}

QCoro::Task<void> ReminderDeliveryController::done() {
    const std::shared_ptr<Delivery> delivery = current_;
    if (!delivery || delivery->isClosed()) co_return;
    // The phase changes before anything is awaited, so a second answer given during the scheduler
    // call finds the delivery closed and does nothing. The view is told before the call too, so
    // the card starts leaving without waiting for its outcome.
    delivery->phase = DeliveryPhase::done;
    delivery->leaving = true;
    if (delivery->custom) {
        delivery->line = delivery->custom->doneReply;
        notify();
        say(delivery->line);
        co_await delivery->custom->onDone();
        co_return;
    }
    delivery->line = services_.lines.done();
    nudgeTimer_.reset();
    notify();
    say(delivery->line);
    co_await services_.scheduler.markDone(delivery->reminder.id());
}

// Unlike done and dismiss, a snooze does not leave at once: the card stays up for the reaction
// until the settle timer sets the leaving mark. A failure is kept until that timer is armed and
// then passed on to the caller.
QCoro::Task<void> ReminderDeliveryController::snooze(Microseconds duration) {
    const std::shared_ptr<Delivery> delivery = current_;
    if (!delivery || delivery->isClosed()) co_return;
    delivery->phase = DeliveryPhase::snoozed;
    delivery->snoozedFor = duration;
    delivery->line = delivery->custom ? delivery->custom->snoozeReply : services_.lines.snoozeReaction(duration);
    nudgeTimer_.reset();
    notify();
    say(delivery->line);
    std::exception_ptr failure;
    try {
        if (delivery->custom) {
            co_await delivery->custom->onSnooze(duration);
        } else {
            co_await services_.scheduler.snooze(delivery->reminder.id(), duration);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The buddy leaves after his reaction even when the snooze failed: a
    // snoozed delivery that never leaves would keep its card up and every
    // later reminder waiting behind it.
    restartSettle(delivery);
    if (failure) std::rethrow_exception(failure);
}

void ReminderDeliveryController::restartSettle(const std::shared_ptr<Delivery>& delivery) {
    if (disposed_ || current_ != delivery) return;
    settleTimer_ = services_.timers.start(kSettle, [this, held = std::weak_ptr(delivery)] {
        const std::shared_ptr<Delivery> settling = held.lock();
        if (!settling || current_ != settling) return;
        settling->leaving = true;
        notify();
    });
}

QCoro::Task<void> ReminderDeliveryController::dismiss() {
    const std::shared_ptr<Delivery> delivery = current_;
    if (!delivery || delivery->isClosed()) co_return;
    delivery->phase = DeliveryPhase::dismissed;
    delivery->leaving = true;
    if (delivery->custom) {
        delivery->line = delivery->custom->dismissReply.value_or(services_.lines.dismissed());
        notify();
        say(delivery->line);
        // Dismissing needs no callback of its own, while the done and snooze callbacks are called
        // without a test and so have to be set.
        if (delivery->custom->onDismiss) co_await delivery->custom->onDismiss();
        co_return;
    }
    delivery->line = services_.lines.dismissed();
    nudgeTimer_.reset();
    notify();
    say(delivery->line);
    co_await services_.scheduler.dismiss(delivery->reminder.id());
}

// Ends the delivery on stage, whatever its phase, and makes room for the next. The local pointer
// keeps its side and pop-up state readable after the stage has been cleared.
void ReminderDeliveryController::finish() {
    const std::shared_ptr<Delivery> delivery = current_;
    if (!delivery) return;
    nudgeTimer_.reset();
    settleTimer_.reset();
    entranceTimer_.reset();
    if (!delivery->entranceDone) {
        delivery->entranceDone = true;
        runInBackground(services_.bridge.hideEntranceOverlay(), QStringLiteral("hide entrance"));
    }
    // Cleared before next() runs, because both open() and openCustom() would otherwise queue the
    // entry again instead of presenting it.
    current_.reset();
    // A delivery refused its pop-up leaves him on the stage or on the wall
    // too; on the desktop he always goes home.
    const buddy_stage::BuddyPlace place = buddy_.place();
    const bool stranded =
        services_.desktop && (place == buddy_stage::BuddyPlace::stage || place == buddy_stage::BuddyPlace::climbing);
    if ((delivery->inPopup && place != buddy_stage::BuddyPlace::strip) || stranded)
        buddy_.returnToStrip(delivery->side < 0);
    notify();
    next();
}

// Reminders go before custom alerts, each queue in order of arrival. Entries whose reminder was
// deleted or completed while waiting are skipped, and the search stops at the first one still
// open, leaving the rest for the next finish().
void ReminderDeliveryController::next() {
    while (!queue_.empty() && !current_) {
        const QueuedReminder entry = queue_.front();
        queue_.pop_front();
        const std::optional<reminders::Reminder> reminder = services_.store.reminders().byId(entry.id);
        if (reminder && !reminder->isCompleted()) {
            runInBackground(open(entry.id, entry.level), QStringLiteral("next reminder"));
            return;
        }
    }
    if (!current_ && !customQueue_.empty()) {
        CustomDelivery custom = std::move(customQueue_.front());
        customQueue_.pop_front();
        runInBackground(openCustom(std::move(custom)), QStringLiteral("next alert"));
    }
}

void ReminderDeliveryController::closeIfShowing(const QString& reminderId) {
    // Removed before finish(), which goes straight on to the queue: a reminder just snoozed is not
    // completed, so next() would bring it up again.
    std::erase_if(queue_, [&](const QueuedReminder& entry) { return entry.id == reminderId; });
    if (!current_ || current_->reminder.id() != reminderId) return;
    if (current_->inPopup) runInBackground(services_.bridge.hidePopup(), QStringLiteral("hide pop-up"));
    finish();
}

void ReminderDeliveryController::onPopup(const desktop::PopupActionEvent& event) {
    // An action for a delivery that is already answered means its card is through, so it clears
    // the stage instead of answering a second time.
    if (current_ && current_->reminder.id() == event.reminderId && current_->isClosed()) {
        finish();
        return;
    }
    // An event without minutes stands for a snooze of 10 minutes.
    const Microseconds duration = std::chrono::minutes(event.minutes.value_or(10));
    switch (event.action) {
        case desktop::PopupAction::done:
            runInBackground(external(event.reminderId, Act::done, duration), QStringLiteral("pop-up done"));
            break;
        case desktop::PopupAction::snooze:
            runInBackground(external(event.reminderId, Act::snooze, duration), QStringLiteral("pop-up snooze"));
            break;
        case desktop::PopupAction::dismiss:
            runInBackground(external(event.reminderId, Act::dismiss, duration), QStringLiteral("pop-up dismiss"));
            break;
        case desktop::PopupAction::other:
            break;
    }
}

void ReminderDeliveryController::onOverlay(const desktop::OverlayActionEvent& event) {
    // For an action on a notification only the stage is cleared here; no call goes to the
    // scheduler.
    if (event.source == desktop::NativeEventSource::notification) {
        closeIfShowing(event.reminderId);
        return;
    }
    const Microseconds duration = std::chrono::minutes(10);
    switch (event.action) {
        case desktop::OverlayAction::done:
            runInBackground(external(event.reminderId, Act::done, duration), QStringLiteral("overlay done"));
            break;
        case desktop::OverlayAction::snooze:
            runInBackground(external(event.reminderId, Act::snooze, duration), QStringLiteral("overlay snooze"));
            break;
        case desktop::OverlayAction::dismiss:
            runInBackground(external(event.reminderId, Act::dismiss, duration), QStringLiteral("overlay dismiss"));
            break;
        case desktop::OverlayAction::other:
            runInBackground(open(event.reminderId, 0), QStringLiteral("overlay open"));
            break;
    }
}

// Answers from the pop-up or overlay take two paths. A custom alert on stage goes through the same
// methods as an answer in the app and shows its reply. A reminder goes directly to the scheduler,
// on stage or not, and its card closes afterwards; if the scheduler call fails, the exception
// skips the closing and the card stays.
QCoro::Task<void> ReminderDeliveryController::external(QString reminderId, Act act, Microseconds duration) {
    if (current_ && current_->custom && current_->custom->id == reminderId) {
        switch (act) {
            case Act::done:
                co_await done();
                break;
            case Act::snooze:
                // A custom alert brings its own snooze length, which replaces the one from the
                // event.
                co_await snooze(current_->custom->snoozeFor);
                break;
            case Act::dismiss:
                co_await dismiss();
                break;
        }
        co_return;
    }
    switch (act) {
        case Act::dismiss:
            co_await services_.scheduler.dismiss(reminderId);
            break;
        case Act::snooze:
            co_await services_.scheduler.snooze(reminderId, duration);
            co_await services_.speaker.say(services_.lines.snoozeReaction(duration));
            break;
        case Act::done:
            co_await services_.scheduler.markDone(reminderId);
            co_await services_.speaker.say(services_.lines.done());
            break;
    }
    if (disposed_) co_return;
    closeIfShowing(reminderId);
}

void ReminderDeliveryController::onResumed() {
    // Returning to the app only tidies a phone's overlay, and this app never
    // shows one: nothing is re-opened, re-nudged or re-presented.
}

// Faces him according to the half of the display he stands in: with a width of 1920, feet at 500
// give -1 and feet at 960 or beyond give 1. Without a placement the answer is 1.
int ReminderDeliveryController::homeSide() {
    const std::optional<home_spot::HomeSpotLayout>& placement = home().placement().value();
    if (!placement) return 1;
    return placement->feet.x() < placement->display.size.width() / 2 ? -1 : 1;
}

void ReminderDeliveryController::say(const QString& line) {
    runInBackground(services_.speaker.say(line), QStringLiteral("say"));
}

void ReminderDeliveryController::notify() {
    if (!disposed_) Q_EMIT changed();
}

// Can be called ahead of the destructor, which calls it again; the flag makes the second call do
// nothing. It is set first so that notify() stays silent from then on.
void ReminderDeliveryController::dispose() {
    if (disposed_) return;
    disposed_ = true;
    nudgeTimer_.reset();
    settleTimer_.reset();
    preRollTimer_.reset();
    entranceTimer_.reset();
    if (home_) home_->dispose();
    // The listeners capture this controller, so they have to be cancelled before it is gone.
    if (schedulerSubscription_) services_.scheduler.events().cancel(*schedulerSubscription_);
    for (const int id : bridgeSubscriptions_) services_.bridge.cancel(id);
    bridgeSubscriptions_.clear();
}

}  // namespace zivo::delivery

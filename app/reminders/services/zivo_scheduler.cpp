/*
 * Keeps what the notification service has scheduled in step with the stored reminders. An
 * operation takes a turn on queue_, reads the reminder from the store, works out its new state and
 * passes it to saveLocked, which replaces the old notifications, stores the result and re-arms the
 * foreground timer. Responses from the gateway come in through handleResponse, which maps them to
 * these same operations and then reports an event. A change of settings or of time zone leads to
 * reconcile, which plans the whole list again. init has to run first for responses and settings
 * changes to be heard.
 */
#include "app/reminders/services/zivo_scheduler.h"

#include "app/base/background_task.h"
#include "app/reminders/model/recurrence.h"
#include "app/reminders/plan/notification_payload.h"
#include "app/reminders/plan/notification_plan.h"
#include "app/reminders/plan/notification_slots.h"
#include "app/reminders/services/foreground_watch.h"

#include <QDebug>

#include <algorithm>

namespace zivo::reminders {
namespace {

using namespace std::chrono_literals;

// A repeating reminder whose occurrence lies at least this far in the past is
// moved on to its next occurrence at reconcile.
constexpr Microseconds kStaleOccurrence = 960s;
// Stored as the nudge count so that no further nudge is planned.
constexpr int kAllNudgesDelivered = 3;

void logSchedulerLine(const QString& line) {
    qWarning().noquote() << line;
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Compares the settings whose change calls for a new plan; a difference elsewhere leaves the
// scheduled notifications as they are. A setting that starts to affect planning or delivery must
// be added here, or onSettingsChanged will skip the reconcile.
bool sameDeliverySettings(const BuddySettings& a, const BuddySettings& b) {
    return a.quietHoursEnabled() == b.quietHoursEnabled() && a.quietStart() == b.quietStart() &&
           a.quietEnd() == b.quietEnd() && a.vibrationPattern() == b.vibrationPattern() &&
           a.soundsOn() == b.soundsOn() && a.userName() == b.userName();
}

}  // namespace

// ownTimers_ must be initialised before timers_, because the reference binds to *ownTimers_ when
// no source is passed in; the declaration order in the class decides this, not the order written
// here.
ZivoScheduler::ZivoScheduler(documents::ZivoStore& store, NotificationGateway& gateway, platform::TimerSource* timers,
                             bool foregroundTimer, BuddyLines lines)
    : store_(store),
      gateway_(gateway),
      ownTimers_(timers ? nullptr : std::make_unique<platform::QtTimerSource>()),
      timers_(timers ? *timers : *ownTimers_),
      foregroundTimer_(foregroundTimer),
      lines_(std::move(lines)) {}

ZivoScheduler::~ZivoScheduler() {
    events_.close();
    if (settingsSubscription_ != 0) store_.settings().changes().cancel(settingsSubscription_);
}

LocalDateTime ZivoScheduler::now() const {
    return store_.clock().now();
}

QList<PlannedNotification> ZivoScheduler::plan(const Reminder& reminder) {
    return planNotifications(reminder, lines_, now(), store_.settings().value(), store_.zone());
}

QCoro::Task<void> ZivoScheduler::init() {
    if (initialised_) co_return;
    // Set before the first co_await, so a second call made while this one is suspended returns
    // instead of registering twice. That second caller does not wait for the reconcile.
    initialised_ = true;

    const std::optional<NotificationResponseData> launching =
        co_await gateway_.initialize([this](const NotificationResponseData& response) {
            // The coroutine lambda takes this and the response as parameters, not captures:
            // parameters are copied into the coroutine frame, while captures die with the
            // temporary lambda at the end of this statement, though the coroutine may still be
            // suspended.
            runInBackground(
                [](ZivoScheduler* self, NotificationResponseData r) -> QCoro::Task<void> {
                    co_await self->handleResponse(std::move(r));
                }(this, response),
                QStringLiteral("ZivoScheduler.handleResponse"));
        });

    lastSettings_ = store_.settings().value();
    settingsSubscription_ =
        store_.settings().changes().listen([this](const BuddySettings& settings) { onSettingsChanged(settings); });

    co_await reconcile();

    // The launch event is kept for takeLaunchEvent and not broadcast, so a listener that attaches
    // after init can still get it.
    if (launching) launchEvent_ = co_await handleResponse(*launching, true);
}

std::optional<ReminderEvent> ZivoScheduler::takeLaunchEvent() {
    return std::exchange(launchEvent_, std::nullopt);
}

QCoro::Task<Reminder> ZivoScheduler::save(Reminder reminder) {
    auto turn = co_await queue_.acquire();
    co_return co_await saveLocked(std::move(reminder));
}

// Expects the caller to hold the queue's turn. Scheduling comes before storing because
// scheduleReminder returns the copy that carries the new notification ids, and that copy is what
// must be written.
QCoro::Task<Reminder> ZivoScheduler::saveLocked(Reminder reminder) {
    Reminder scheduled = co_await scheduleReminder(std::move(reminder));
    co_await store_.reminders().upsert(scheduled);
    armForegroundTimer();
    co_return scheduled;
}

QCoro::Task<std::optional<Reminder>> ZivoScheduler::snooze(QString id, Microseconds duration) {
    auto turn = co_await queue_.acquire();
    const std::optional<Reminder> reminder = store_.reminders().byId(id);
    if (!reminder || reminder->isCompleted()) co_return reminder;
    const LocalDateTime until = store_.zone().addDuration(now(), duration);
    // Without the reset to 0, a reminder dismissed earlier would keep its count of 3 and get no
    // nudges after the snooze.
    co_return co_await saveLocked(reminder->copyWith({.snoozedUntil = until, .nudgeCount = 0}));
}

QCoro::Task<std::optional<Reminder>> ZivoScheduler::markDone(QString id) {
    auto turn = co_await queue_.acquire();
    const std::optional<Reminder> reminder = store_.reminders().byId(id);
    if (!reminder) co_return std::nullopt;
    // Done ahead of time also moves on: with a daily 08:00 reminder due today and the time 07:00,
    // advance searches from the due time and gives tomorrow 08:00.
    const std::optional<Reminder> advanced =
        reminder->repeat().kind() == RepeatKind::none ? std::nullopt : advance(*reminder, now());
    // A rule with no next occurrence (custom days with no day) cannot move on,
    // so Done completes it like a one-off reminder instead of leaving it due.
    const Reminder done =
        advanced ? *advanced : reminder->copyWith({.completedAt = now(), .nudgeCount = 0, .clearSnoozedUntil = true});
    co_return co_await saveLocked(done);
}

QCoro::Task<std::optional<Reminder>> ZivoScheduler::dismiss(QString id) {
    auto turn = co_await queue_.acquire();
    const std::optional<Reminder> reminder = store_.reminders().byId(id);
    if (!reminder || reminder->isCompleted()) co_return reminder;
    const LocalDateTime current = now();
    if (store_.zone().isAfter(reminder->effectiveTime(), current)) {
        // Not due yet: only the follow-ups go; the main notification stays.
        co_await cancelIds(notification_slots::followUpIds(id));
        co_return reminder;
    }
    const std::optional<Reminder> advanced =
        reminder->repeat().kind() == RepeatKind::none ? std::nullopt : advance(*reminder, current);
    // Named, not a conditional inside co_await: GCC 12 mishandles temporaries
    // of a conditional expression in an awaited call.
    const Reminder silenced = advanced ? *advanced : reminder->copyWith({.nudgeCount = kAllNudgesDelivered});
    co_return co_await saveLocked(silenced);
}

QCoro::Task<std::optional<Reminder>> ZivoScheduler::reopen(QString id) {
    auto turn = co_await queue_.acquire();
    const std::optional<Reminder> reminder = store_.reminders().byId(id);
    if (!reminder) co_return std::nullopt;
    co_return co_await saveLocked(
        reminder->copyWith({.nudgeCount = 0, .clearCompletedAt = true, .clearSnoozedUntil = true}));
}

QCoro::Task<void> ZivoScheduler::remove(QString id) {
    auto turn = co_await queue_.acquire();
    // Cancelled before the record is deleted. cancelIds logs gateway failures and goes on, so a
    // notification that cannot be cancelled does not keep the reminder in the store.
    co_await cancelIds(notification_slots::allIds(id));
    co_await store_.reminders().remove(id);
    armForegroundTimer();
}

QCoro::Task<void> ZivoScheduler::reconcile() {
    auto turn = co_await queue_.acquire();
    co_await reconcileLocked();
}

QCoro::Task<void> ZivoScheduler::reconcileLocked() {
    LocalZone::followSystemZone();
    plannedZone_ = store_.zone().id();
    const LocalDateTime current = now();
    // A copy, so that the loop, which can suspend in the middle, does not depend on the store's
    // own list staying as it is.
    const QList<Reminder> reminders = store_.reminders().value();
    QList<Reminder> scheduled;
    for (const Reminder& reminder : reminders) {
        Reminder next = reminder;
        // With an effective time of 08:00 the limit is 08:16: at 08:15 the occurrence is kept and
        // planned again, at 08:16 it counts as stale, since the limit is no longer after the
        // current time.
        const bool stale =
            !store_.zone().isAfter(store_.zone().addDuration(reminder.effectiveTime(), kStaleOccurrence), current);
        if (!reminder.isCompleted() && reminder.repeat().kind() != RepeatKind::none && stale) {
            // A rule with no next occurrence keeps its due time.
            next = advance(reminder, current).value_or(reminder.copyWith({.nudgeCount = 0, .clearSnoozedUntil = true}));
        }
        scheduled.append(co_await scheduleReminder(next));
    }
    co_await store_.reminders().upsertAll(scheduled);
    armForegroundTimer();
}

std::optional<Reminder> ZivoScheduler::advance(const Reminder& reminder, LocalDateTime t) const {
    const LocalDateTime due = reminder.due();
    // The search starts from the later of due and t. A daily 08:00 reminder last due on Monday and
    // advanced on Wednesday at 09:00 lands on Thursday 08:00, so missed days are skipped rather
    // than replayed.
    const auto next = nextOccurrence(reminder.repeat(), due, store_.zone().isAfter(due, t) ? due : t, store_.zone());
    if (!next) return std::nullopt;
    return reminder.copyWith({.due = *next, .nudgeCount = 0, .clearSnoozedUntil = true});
}

QCoro::Task<Reminder> ZivoScheduler::scheduleReminder(Reminder reminder) {
    // Goes by the reminder's slots, not by its stored notificationIds, so leftovers from an
    // earlier, longer plan go too.
    co_await cancelIds(notification_slots::allIds(reminder.id()));
    const BuddySettings settings = store_.settings().value();
    QList<qint64> ids;
    for (const PlannedNotification& notification : plan(reminder)) {
        try {
            co_await gateway_.schedule(notification, settings);
            // Holds just the ids the gateway accepted; one that throws is logged and left out, and
            // the rest are still tried.
            ids.append(notification.id);
        } catch (const std::exception& error) {
            logSchedulerLine(
                QStringLiteral("ZivoScheduler: failed to schedule %1: %2").arg(notification.id).arg(errorText(error)));
        }
    }
    co_return reminder.copyWith({.notificationIds = ids});
}

QCoro::Task<void> ZivoScheduler::cancelIds(QList<int> ids) {
    for (const int id : ids) {
        try {
            co_await gateway_.cancel(id);
        } catch (const std::exception& error) {
            logSchedulerLine(QStringLiteral("ZivoScheduler: failed to cancel %1: %2").arg(id).arg(errorText(error)));
        }
    }
}

// Takes no turn itself: markDone, snooze, dismiss and markOpenedLocked each acquire one, and
// holding the queue here would make them wait for this call forever.
QCoro::Task<std::optional<ReminderEvent>> ZivoScheduler::handleResponse(NotificationResponseData response,
                                                                        bool fromLaunch) {
    const std::optional<NotificationPayload> payload = NotificationPayload::decode(response.payload);
    if (!payload) co_return std::nullopt;

    ReminderAction action = ReminderAction::open;
    if (response.actionId == QStringLiteral("done"))
        action = ReminderAction::done;
    else if (response.actionId == QStringLiteral("snooze"))
        action = ReminderAction::snooze;
    else if (response.actionId == QStringLiteral("dismiss"))
        action = ReminderAction::dismiss;

    switch (action) {
        case ReminderAction::done:
            co_await markDone(payload->reminderId);
            break;
        case ReminderAction::snooze:
            co_await snooze(payload->reminderId, kResponseSnooze);
            break;
        case ReminderAction::dismiss:
            co_await dismiss(payload->reminderId);
            break;
        default:
            co_await markOpenedLocked(payload->reminderId, payload->nudgeLevel);
            break;
    }

    const ReminderEvent event{payload->reminderId, action, payload->nudgeLevel, fromLaunch};
    if (!fromLaunch) events_.add(event);
    co_return event;
}

// Acquires the turn itself, unlike saveLocked and reconcileLocked, so a caller must not already
// hold it.
QCoro::Task<void> ZivoScheduler::markOpenedLocked(QString id, int nudgeLevel) {
    auto turn = co_await queue_.acquire();
    const std::optional<Reminder> reminder = store_.reminders().byId(id);
    // The nudge the user tapped counts as delivered; nothing is re-planned.
    if (reminder && reminder->nudgeCount() < nudgeLevel)
        co_await store_.reminders().upsert(reminder->copyWith({.nudgeCount = nudgeLevel}));
}

void ZivoScheduler::onSettingsChanged(const BuddySettings& settings) {
    const std::optional<BuddySettings> previous = std::exchange(lastSettings_, settings);
    if (previous && sameDeliverySettings(*previous, settings)) return;
    runInBackground(reconcile(), QStringLiteral("ZivoScheduler.reconcile"));
}

void ZivoScheduler::armForegroundTimer() {
    if (!foregroundTimer_) return;
    // While nothing was watched, what already lies in the past is not owed.
    if (!timer_) checkedUntil_.reset();
    // A timer still set means the watch was unbroken, so checkedUntil_ is kept and a reminder that
    // fell due since the last look is still announced.
    timer_.reset();
    lookAtTheClock();
}

void ZivoScheduler::lookAtTheClock() {
    LocalZone::followSystemZone();
    const LocalZone& zone = store_.zone();
    if (!plannedZone_.isEmpty() && zone.id() != plannedZone_) {
        // The stored wall times are the user's local times: in another zone
        // they are other instants, and what the system has scheduled is off.
        plannedZone_ = zone.id();
        // The new zone id is recorded before this starts, so the look that reconcile itself
        // triggers at its end finds no change and does not start another.
        runInBackground(reconcile(), QStringLiteral("ZivoScheduler.reconcile"));
    }
    const Instant current = store_.clock().nowInstant();
    // A clock set back (or a zone further west) makes the time ahead of it
    // due again.
    const Instant checked = checkedUntil_ ? std::min(zone.toInstant(*checkedUntil_), current) : current;
    // If the last look was at 10:00 and it is now 10:05, the window runs from 10:00 to 10:05. If
    // the clock was set back to 09:30, both ends are 09:30, and a reminder at 09:45 is announced
    // again when that time comes.
    const ForegroundWatch watch = watchForeground(store_.reminders().value(), checked, current, zone);
    checkedUntil_ = zone.fromInstant(current);
    for (const QString& id : watch.due) {
        if (!events_.isClosed()) events_.add(ReminderEvent{id, ReminderAction::fired, 0, false});
    }
    timer_.reset();
    // With nothing left to wait for, timer_ stays null, which armForegroundTimer reads as nothing
    // being watched.
    if (watch.lookAgain) timer_ = timers_.start(*watch.lookAgain, [this] { lookAtTheClock(); });
}

}  // namespace zivo::reminders

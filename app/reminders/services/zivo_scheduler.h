#pragma once

#include "app/base/listenable.h"
#include "app/base/operation_queue.h"
#include "app/documents/zivo_store.h"
#include "app/reminders/plan/buddy_lines.h"
#include "app/reminders/services/notification_gateway.h"
#include "app/reminders/services/reminder_event.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace zivo::reminders {

// The only component that schedules or cancels system notifications for
// reminders, and the only one that changes a reminder's due state in answer
// to the user. Each operation updates the reminder, plans its notifications
// afresh, replaces what the system had scheduled, stores the reminder and
// re-arms the foreground timer.
//
// Operations run one at a time, in the order they were asked for: reconcile
// walks every reminder and writes them all back at the end, so an operation
// slipped in between would be undone by that write.
class ZivoScheduler {
public:
    static constexpr Microseconds kResponseSnooze = std::chrono::seconds(600);

    // Without `timers`, timers run on the Qt event loop.
    ZivoScheduler(documents::ZivoStore& store, NotificationGateway& gateway, platform::TimerSource* timers = nullptr,
                  bool foregroundTimer = true, BuddyLines lines = BuddyLines());
    ZivoScheduler(const ZivoScheduler&) = delete;
    ZivoScheduler& operator=(const ZivoScheduler&) = delete;
    ~ZivoScheduler();

    // Once: sets the gateway up, follows settings changes, reconciles, and
    // handles the response that launched the app. Later calls return at once.
    QCoro::Task<void> init();

    // Every response handled while running and every foreground-timer firing;
    // delivered from the event loop.
    Broadcast<ReminderEvent>& events() { return events_; }
    // The launch response's event, handed out once.
    std::optional<ReminderEvent> takeLaunchEvent();

    QCoro::Task<Reminder> save(Reminder reminder);
    QCoro::Task<std::optional<Reminder>> snooze(QString id, Microseconds duration);
    QCoro::Task<std::optional<Reminder>> markDone(QString id);
    QCoro::Task<std::optional<Reminder>> dismiss(QString id);
    QCoro::Task<std::optional<Reminder>> reopen(QString id);
    // Deletes the reminder and every notification it may have.
    QCoro::Task<void> remove(QString id);
    QCoro::Task<void> reconcile();
    // The event, or nothing when the payload is not one of ours.
    QCoro::Task<std::optional<ReminderEvent>> handleResponse(NotificationResponseData response,
                                                             bool fromLaunch = false);

    QList<PlannedNotification> plan(const Reminder& reminder);

private:
    LocalDateTime now() const;
    QCoro::Task<Reminder> saveLocked(Reminder reminder);
    QCoro::Task<void> reconcileLocked();
    QCoro::Task<void> markOpenedLocked(QString id, int nudgeLevel);
    QCoro::Task<Reminder> scheduleReminder(Reminder reminder);
    QCoro::Task<void> cancelIds(QList<int> ids);
    // The next occurrence after due (or after t when due has passed); nothing
    // when the rule has none.
    std::optional<Reminder> advance(const Reminder& reminder, LocalDateTime t) const;
    void onSettingsChanged(const BuddySettings& settings);
    // Follows the wall clock and the system's zone while an open reminder
    // lies ahead, and announces each one as it falls due (see
    // watchForeground). A change of zone plans every reminder again.
    void armForegroundTimer();
    void lookAtTheClock();

    documents::ZivoStore& store_;
    NotificationGateway& gateway_;
    std::unique_ptr<platform::TimerSource> ownTimers_;
    platform::TimerSource& timers_;
    bool foregroundTimer_;
    BuddyLines lines_;
    Broadcast<ReminderEvent> events_;
    std::optional<ReminderEvent> launchEvent_;
    std::optional<BuddySettings> lastSettings_;
    std::unique_ptr<platform::OneShotTimer> timer_;
    // The wall time up to which due reminders have been announced; none
    // while nothing is watched. A wall time, as the reminders are: after a
    // change of zone it is read in the new one, so the wall times the user's
    // clock skipped are announced.
    std::optional<LocalDateTime> checkedUntil_;
    // The zone every reminder was last planned in; none before the first
    // reconcile.
    QByteArray plannedZone_;
    OperationQueue queue_;
    bool initialised_ = false;
    int settingsSubscription_ = 0;
};

}  // namespace zivo::reminders

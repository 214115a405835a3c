/*
 * Drives the scheduler through its public operations and checks three results: the reminder in the
 * store, the notifications pending in the plugin, and the events published. Expected notifications
 * are written as slots relative to a reminder's base id: 0 is the main one, 7 the one that comes
 * back after a snooze, and 8 to 10 the nudges of levels 1 to 3. Operations are coroutines run to
 * their end with runTask, while work set off by a plugin response, a settings change or a timer
 * needs drainEvents or waitUntil before it can be checked. Unless a test moves the clock, now is
 * 09:00 on 2026-03-10.
 */
#include "app/reminders/services/tests/scheduler_fixture.h"
#include "testing/app/system_zone.h"
#include "testing/app/wall_time.h"

#include <QCoro/QCoroTimer>
#include <QSet>

namespace zivo::testing {

using namespace zivo::reminders;
namespace {

using namespace std::chrono_literals;
using platform::InMemoryNotificationsPlugin;
using platform::NotificationPluginError;
using platform::ScheduleRequest;
using Slots = std::vector<int>;

class Scheduler : public SchedulerFixture {};

TEST_F(Scheduler, SaveReplacesTheSystemsNotificationsWithThePlanAndStoresTheirIds) {
    // The due time is an hour ahead, so the main notification and all its nudges are still to come
    // and the plan is complete.
    const Reminder saved = runTask(scheduler->save(reminder("a", "2026-03-10T10:00")));

    // All eleven ids are cancelled first, then the plan is scheduled in order.
    const auto& calls = plugin.calls();
    // Eleven cancels, one per slot, and four schedules: the main notification and three nudges.
    ASSERT_EQ(calls.size(), 15u);
    for (int slot = 0; slot < 11; ++slot) {
        EXPECT_EQ(calls[slot].kind, InMemoryNotificationsPlugin::Call::Kind::cancel);
        EXPECT_EQ(calls[slot].id, base("a") + slot);
    }
    // The ids come back in plan order, and the returned reminder must equal the stored one, so a
    // caller can go on with it without reading the store again.
    EXPECT_EQ(saved.notificationIds(), (QList<qint64>{base("a"), base("a") + 8, base("a") + 9, base("a") + 10}));
    EXPECT_EQ(stored("a"), saved);

    const ScheduleRequest& main = plugin.scheduled().front();
    EXPECT_EQ(main.title, QStringLiteral("Call mum"));
    EXPECT_EQ(main.body, QStringLiteral("Psst! Call mum!"));
    EXPECT_EQ(main.payload, payloadFor("a", 0, "main"));
    // The first 19 characters are the date and time to the second, without any zone suffix, so
    // this checks the wall time; the next line checks the same moment as a local QDateTime.
    EXPECT_EQ(main.at.toString(Qt::ISODate).left(19), QStringLiteral("2026-03-10T10:00:00"));
    EXPECT_EQ(main.at, QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    EXPECT_FALSE(main.repeat.has_value());
    EXPECT_EQ(main.details.categoryIdentifier, QStringLiteral("zivo_reminder"));
    EXPECT_EQ(main.details.threadIdentifier, QStringLiteral("a"));
    EXPECT_EQ(main.details.sound, QStringLiteral("zivo_voice.caf"));
    EXPECT_EQ(main.details.channelId, QStringLiteral("zivo_reminders_heartbeat"));
    // Index 2 is the third request of the order 0, 8, 9, 10, which is slot 9 and so the nudge of
    // level 2.
    EXPECT_EQ(plugin.scheduled()[2].payload, payloadFor("a", 2, "nudge"));
}

TEST_F(Scheduler, RepeatingMainsAreRepeatedByTheService) {
    runTask(scheduler->save(reminder("d", "2026-03-10T10:00", Repeat::daily())));
    runTask(scheduler->save(reminder("w", "2026-03-10T10:00", Repeat::weekly())));
    // A daily main matches on the time alone, a weekly one on weekday and time. The nudge in slot
    // 8 carries no repeat, so the service shows it once and later occurrences need planning again.
    EXPECT_EQ(plugin.pending().at(base("d")).request.repeat, platform::DateTimeComponents::time);
    EXPECT_EQ(plugin.pending().at(base("w")).request.repeat, platform::DateTimeComponents::dayOfWeekAndTime);
    EXPECT_FALSE(plugin.pending().at(base("d") + 8).request.repeat.has_value());
}

TEST_F(Scheduler, ARefusedNotificationIsLoggedAndLeftOutButTheRestAreScheduled) {
    const int refused = base("a") + 9;
    const int exactOnly = base("a") + 8;
    // Two kinds of refusal: slot 9 is turned down whatever the mode, while slot 8 is turned down
    // just in exact mode, so a second try in inexact mode gets through.
    plugin.setScheduleFailure([&](const ScheduleRequest& r) -> std::optional<NotificationPluginError> {
        if (r.id == refused) return NotificationPluginError(QStringLiteral("denied"), QStringLiteral("no more"));
        if (r.id == exactOnly && r.mode == platform::ScheduleMode::exactAllowWhileIdle)
            return NotificationPluginError(QStringLiteral("exact_alarms_not_permitted"),
                                           QStringLiteral("inexact only"));
        return std::nullopt;
    });
    LogCapture log;
    const Reminder saved = runTask(scheduler->save(reminder("a", "2026-03-10T10:00")));
    // The stored ids name what the service accepted: slot 9 is missing, and slot 8 is there
    // because its inexact retry worked.
    EXPECT_EQ(saved.notificationIds(), (QList<qint64>{base("a"), exactOnly, base("a") + 10}));
    EXPECT_EQ(plugin.pending().at(exactOnly).request.mode, platform::ScheduleMode::inexactAllowWhileIdle);
    // The prefix contains the refused id, so the count covers that one notification.
    EXPECT_EQ(log.countStartingWith(QStringLiteral("ZivoScheduler: failed to schedule %1: ").arg(refused)), 1);
}

TEST_F(Scheduler, MarkDoneCompletesOneOffsAndMovesRepeatingOnesOn) {
    // Five minutes after the due time, so that a completion time taken from the clock can be told
    // from one copied from the due time.
    clock->set(at("2026-03-10T09:05"));
    // A custom-days rule with an empty set of days repeats in name but has no next occurrence.
    seed({reminder("once", "2026-03-10T09:00"), reminder("weekly", "2026-03-10T09:00", Repeat::weekly()),
          reminder("never", "2026-03-10T09:00", Repeat::customDays({}))});

    const auto once = runTask(scheduler->markDone(QStringLiteral("once")));
    EXPECT_EQ(once->completedAt(), at("2026-03-10T09:05"));
    EXPECT_TRUE(pendingSlots("once").empty());

    const auto weekly = runTask(scheduler->markDone(QStringLiteral("weekly")));
    EXPECT_FALSE(weekly->isCompleted());
    // One week on from Tuesday the 10th. The reminder stays open, starts again with no nudges or
    // snooze, and gets a full plan for the new date.
    EXPECT_EQ(weekly->due(), at("2026-03-17T09:00"));
    EXPECT_EQ(weekly->nudgeCount(), 0);
    EXPECT_FALSE(weekly->snoozedUntil().has_value());
    EXPECT_EQ(pendingSlots("weekly"), (Slots{0, 8, 9, 10}));

    // A rule with no next occurrence would stay due for ever: Done completes it.
    const auto never = runTask(scheduler->markDone(QStringLiteral("never")));
    EXPECT_EQ(never->completedAt(), at("2026-03-10T09:05"));
    EXPECT_EQ(stored("never").completedAt(), at("2026-03-10T09:05"));

    // An id the store doesn't know gives an empty result, not an error.
    EXPECT_EQ(runTask(scheduler->markDone(QStringLiteral("gone"))), std::nullopt);
}

TEST_F(Scheduler, DismissBeforeTheDueTimeCancelsOnlyTheFollowUps) {
    seed({reminder("a", "2026-03-10T09:05")});
    // Seeding schedules nothing, so reconcile is needed to put notifications in the service for
    // dismiss to cancel.
    runTask(scheduler->reconcile());
    plugin.clearCalls();
    const Reminder before = stored("a");

    const auto result = runTask(scheduler->dismiss(QStringLiteral("a")));
    EXPECT_EQ(result, before);
    EXPECT_EQ(stored("a"), before);
    std::vector<int> cancelled;
    for (const auto& call : plugin.calls()) cancelled.push_back(call.id - base("a"));
    // The reminder is due in five minutes, so its main notification in slot 0 must survive. The
    // snooze slot is cancelled along with the nudges although nothing is pending in it.
    EXPECT_EQ(cancelled, (Slots{7, 8, 9, 10}));
    EXPECT_EQ(pendingSlots("a"), Slots{0});
}

struct DismissCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores.
    const char* name;
    Repeat repeat;
    const char* expectedDue;
    // 3 means all three nudge levels count as spent, which leaves nothing to plan; 0 means the
    // reminder moved on to a new occurrence.
    int expectedNudgeCount;
    std::vector<int> expectedPending;  // slots still scheduled
};

class SchedulerDismissDue : public SchedulerFixture, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(SchedulerDismissDue, StopsTheNudgesOfADueReminder) {
    const DismissCase& c = GetParam();
    // Due two minutes before the clock's 09:00 with one nudge already given, so dismiss has to
    // handle a reminder that has fallen due.
    seed({reminder("a", "2026-03-10T08:58", c.repeat).copyWith({.nudgeCount = 1})});
    const auto result = runTask(scheduler->dismiss(QStringLiteral("a")));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(stored("a").due(), at(c.expectedDue));
    EXPECT_EQ(stored("a").nudgeCount(), c.expectedNudgeCount);
    EXPECT_FALSE(stored("a").isCompleted());
    EXPECT_EQ(pendingSlots("a"), c.expectedPending);
}

// A one-off keeps its due time and stays open, but falls silent. The daily one moves from 08:58 on
// the 10th to 08:58 on the 11th, with its count back at 0 and slots 0, 8, 9 and 10 planned for
// that day.
INSTANTIATE_TEST_SUITE_P(
    Rules, SchedulerDismissDue,
    ::testing::Values(DismissCase{"OneOff", Repeat::none(), "2026-03-10T08:58", 3, {}},
                      DismissCase{"Daily", Repeat::daily(), "2026-03-11T08:58", 0, {0, 8, 9, 10}},
                      // No next occurrence to move to: it is silenced like a one-off.
                      DismissCase{"CustomDaysWithoutDays", Repeat::customDays({}), "2026-03-10T08:58", 3, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Scheduler, SnoozeReopenAndDelete) {
    seed({reminder("a", "2026-03-10T08:50").copyWith({.nudgeCount = 2}),
          reminder("done", "2026-03-10T08:00").copyWith({.completedAt = at("2026-03-10T08:01")})});

    const auto snoozed = runTask(scheduler->snooze(QStringLiteral("a"), 15min));
    // Snoozing counts from now, not from the due time: 09:00 plus 15 minutes is 09:15, where the
    // due time of 08:50 would have given 09:05.
    EXPECT_EQ(snoozed->snoozedUntil(), at("2026-03-10T09:15"));
    EXPECT_EQ(snoozed->nudgeCount(), 0);
    // Slot 7 takes the place of slot 0, and the nudges are planned anew because the count went
    // back to 0.
    EXPECT_EQ(pendingSlots("a"), (Slots{7, 8, 9, 10}));

    plugin.clearCalls();
    // A completed reminder comes back unchanged and the service isn't touched, which the cleared
    // call list makes visible.
    EXPECT_EQ(runTask(scheduler->snooze(QStringLiteral("done"), 15min)), stored("done"));
    EXPECT_TRUE(plugin.calls().empty());
    EXPECT_EQ(runTask(scheduler->snooze(QStringLiteral("gone"), 15min)), std::nullopt);

    const auto reopened = runTask(scheduler->reopen(QStringLiteral("done")));
    EXPECT_FALSE(reopened->isCompleted());
    // Reopening keeps the old due time even though it is an hour past.
    EXPECT_EQ(reopened->due(), at("2026-03-10T08:00"));

    runTask(scheduler->remove(QStringLiteral("a")));
    EXPECT_FALSE(store->reminders().byId(QStringLiteral("a")).has_value());
    EXPECT_TRUE(pendingSlots("a").empty());
}

struct ReconcileCase {
    const char* name;
    Reminder reminder;
    const char* expectedDue;
    // True when snoozedUntil must still be set afterwards; false covers both a cleared snooze and
    // one that was not there.
    bool expectSnoozeKept;
};

class SchedulerReconcile : public SchedulerFixture, public ::testing::WithParamInterface<ReconcileCase> {};

// The limit lies between 15 and 16 minutes: at 09:00 a daily reminder due at 08:45 stays where it
// is, and one due at 08:44 moves to the next day.
TEST_P(SchedulerReconcile, MovesOnlyRepeatingRemindersSixteenMinutesPastDue) {
    const ReconcileCase& c = GetParam();
    seed({c.reminder});
    runTask(scheduler->reconcile());
    const Reminder after = stored("a");
    EXPECT_EQ(after.due(), at(c.expectedDue));
    EXPECT_EQ(after.snoozedUntil().has_value(), c.expectSnoozeKept);
    // A reminder that moved must start its new occurrence with no nudges given, whatever count it
    // was seeded with.
    if (after.due() != c.reminder.due()) {
        EXPECT_EQ(after.nudgeCount(), 0);
    }
    QList<qint64> pending;
    for (const int slot : pendingSlots("a")) pending.append(base("a") + slot);
    // Compared as sets because the two lists may differ in order. The stored ids must match what
    // is pending, moved or not, or a later look at them would be misleading.
    EXPECT_EQ(QSet<qint64>(after.notificationIds().begin(), after.notificationIds().end()),
              QSet<qint64>(pending.begin(), pending.end()));
}

// A snooze stands in for the due time when lateness is judged: the reminder due at 07:00 is two
// hours late, but its snooze ended at 08:50, ten minutes ago, so it stays and keeps the snooze.
// The one snoozed until 08:44 is sixteen minutes late, so it moves and loses the snooze. A one-off
// stays on its date even a day late, and a completed repeating reminder isn't moved at all.
INSTANTIATE_TEST_SUITE_P(
    Reminders, SchedulerReconcile,
    ::testing::Values(ReconcileCase{"DailyFifteenMinutesPast",
                                    SchedulerFixture::reminder("a", "2026-03-10T08:45", Repeat::daily()),
                                    "2026-03-10T08:45", false},
                      ReconcileCase{"DailySixteenMinutesPast",
                                    SchedulerFixture::reminder("a", "2026-03-10T08:44", Repeat::daily())
                                        .copyWith({.snoozedUntil = at("2026-03-10T08:44"), .nudgeCount = 2}),
                                    "2026-03-11T08:44", false},
                      ReconcileCase{"SnoozedRepeatingJudgedBySnooze",
                                    SchedulerFixture::reminder("a", "2026-03-10T07:00", Repeat::daily())
                                        .copyWith({.snoozedUntil = at("2026-03-10T08:50")}),
                                    "2026-03-10T07:00", true},
                      ReconcileCase{"OneOffDueYesterday", SchedulerFixture::reminder("a", "2026-03-09T09:00"),
                                    "2026-03-09T09:00", false},
                      ReconcileCase{"CompletedRepeating",
                                    SchedulerFixture::reminder("a", "2026-03-01T09:00", Repeat::daily())
                                        .copyWith({.completedAt = at("2026-03-01T09:01")}),
                                    "2026-03-01T09:00", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A gateway whose every call waits for the event loop, as the real service's
// calls do, so other work can run while an operation is in the middle.
class SlowGateway final : public NotificationGateway {
public:
    // Keeps a reference, so the inner gateway must outlive this one.
    explicit SlowGateway(NotificationGateway& inner) : inner_(inner) {}
    // Passes straight on with no wait of its own; the delays are in schedule and cancel.
    QCoro::Task<std::optional<NotificationResponseData>> initialize(ResponseHandler onResponse) override {
        co_return co_await inner_.initialize(std::move(onResponse));
    }
    // The arguments are taken by value so that they live in the coroutine frame across the sleep,
    // when the caller's own objects may be gone.
    QCoro::Task<void> schedule(PlannedNotification n, BuddySettings s) override {
        co_await QCoro::sleepFor(1ms);
        co_await inner_.schedule(std::move(n), std::move(s));
    }
    QCoro::Task<void> cancel(int id) override {
        co_await QCoro::sleepFor(1ms);
        co_await inner_.cancel(id);
    }

private:
    NotificationGateway& inner_;
};

TEST_F(Scheduler, OperationsStartedDuringAReconcileAreNotUndoneByIt) {
    SlowGateway slow(*gateway);
    auto slowScheduler = makeScheduler(slow);
    seed({reminder("a", "2026-03-10T10:00"), reminder("b", "2026-03-10T11:00"), reminder("c", "2026-03-10T12:00")});

    // QCoro tasks start running when called, so reconcile is already under way, waiting in the
    // slow gateway, when the next two operations begin. Awaiting each task before starting the
    // next would remove the overlap this test is about.
    auto reconciling = slowScheduler->reconcile();
    auto done = slowScheduler->markDone(QStringLiteral("b"));
    auto removed = slowScheduler->remove(QStringLiteral("c"));
    runTask(std::move(reconciling));
    runTask(std::move(done));
    runTask(std::move(removed));

    // Reconcile began while b was open and c existed; writing back what it read then would reopen
    // b or bring c back.
    EXPECT_TRUE(stored("b").isCompleted());
    EXPECT_FALSE(store->reminders().byId(QStringLiteral("c")).has_value());
    EXPECT_TRUE(pendingSlots("b").empty());
    EXPECT_TRUE(pendingSlots("c").empty());
    // Looks at the document the backend holds as well, since the store's memory could be right
    // while the last write was not.
    EXPECT_TRUE(backend->document->contains(u"\"completedAt\": \"2026-03-10T09:00:00.000\""));
    EXPECT_FALSE(backend->document->contains(u"\"id\": \"c\""));
}

struct ResponseCase {
    const char* name;
    // Empty when the notification itself was tapped and not one of its buttons.
    std::optional<QString> actionId;
    QString payload;
    // Empty when the payload can't be used; then neither the return value nor the event list may
    // hold anything.
    std::optional<ReminderEvent> expectedEvent;
    int expectedNudgeCount;
    const char* expectedSnooze;  // nullptr: none
    bool expectCompleted;
};

class SchedulerResponse : public SchedulerFixture, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(SchedulerResponse, TurnsTheAnswerIntoAnOperationAndAnEvent) {
    const ResponseCase& c = GetParam();
    // Due ten minutes ago with one nudge given, so a changed count shows whether the response
    // raised, reset or used up the nudges.
    seed({reminder("a", "2026-03-10T08:50").copyWith({.nudgeCount = 1})});
    const auto event = runTask(scheduler->handleResponse({c.actionId, c.payload}));
    EXPECT_EQ(event, c.expectedEvent);
    // Lets queued deliveries arrive first; without this an empty list would not prove that no
    // event was published.
    drainEvents();
    if (c.expectedEvent) {
        EXPECT_EQ(events, std::vector<ReminderEvent>{*c.expectedEvent});
    } else {
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(stored("a").nudgeCount(), c.expectedNudgeCount);
    EXPECT_EQ(stored("a").snoozedUntil(), c.expectedSnooze ? std::optional(at(c.expectedSnooze)) : std::nullopt);
    EXPECT_EQ(stored("a").isCompleted(), c.expectCompleted);
}

const QString kA = QStringLiteral("a");

// Opening raises the count to the level tapped but doesn't lower it: level 2 turns 1 into 2, level
// 0 leaves 1. An unknown action counts as opening. Snooze sets 09:00 plus ten minutes, and dismiss
// uses up the nudges with a count of 3. Done for a missing reminder still gives its event, while a
// stays as it was. A payload without reminderId, one that isn't JSON, or one whose level is text
// gives no event and changes nothing, even with the done button.
INSTANTIATE_TEST_SUITE_P(
    Responses, SchedulerResponse,
    ::testing::Values(
        ResponseCase{"TapOnLevelTwoNudge", std::nullopt, SchedulerFixture::payloadFor("a", 2, "nudge"),
                     ReminderEvent{kA, ReminderAction::open, 2, false}, 2, nullptr, false},
        ResponseCase{"TapOnMain", std::nullopt, SchedulerFixture::payloadFor("a", 0, "main"),
                     ReminderEvent{kA, ReminderAction::open, 0, false}, 1, nullptr, false},
        ResponseCase{"UnknownAction", QStringLiteral("later"), SchedulerFixture::payloadFor("a", 0, "main"),
                     ReminderEvent{kA, ReminderAction::open, 0, false}, 1, nullptr, false},
        ResponseCase{"SnoozeButton", QStringLiteral("snooze"), SchedulerFixture::payloadFor("a", 1, "nudge"),
                     ReminderEvent{kA, ReminderAction::snooze, 1, false}, 0, "2026-03-10T09:10", false},
        ResponseCase{"DoneButton", QStringLiteral("done"), SchedulerFixture::payloadFor("a", 0, "main"),
                     ReminderEvent{kA, ReminderAction::done, 0, false}, 0, nullptr, true},
        ResponseCase{"DismissButton", QStringLiteral("dismiss"), SchedulerFixture::payloadFor("a", 0, "main"),
                     ReminderEvent{kA, ReminderAction::dismiss, 0, false}, 3, nullptr, false},
        ResponseCase{"DoneForAReminderThatIsGone", QStringLiteral("done"),
                     SchedulerFixture::payloadFor("zz", 1, "nudge"),
                     ReminderEvent{QStringLiteral("zz"), ReminderAction::done, 1, false}, 1, nullptr, false},
        ResponseCase{"ForeignPayload", QStringLiteral("done"), QStringLiteral(R"({"id":"a"})"), std::nullopt, 1,
                     nullptr, false},
        ResponseCase{"NotJson", QStringLiteral("done"), QStringLiteral("a"), std::nullopt, 1, nullptr, false},
        ResponseCase{"TextNudgeLevel", QStringLiteral("done"), QStringLiteral(R"({"reminderId":"a","nudgeLevel":"x"})"),
                     std::nullopt, 1, nullptr, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Scheduler, InitReconcilesFollowsResponsesAndKeepsTheLaunchEventForOneTaker) {
    seed({reminder("a", "2026-03-10T10:00").copyWith({.nudgeCount = 0})});
    // Stands for an app started by a tap on the level 1 nudge of a.
    plugin.setLaunchDetails({true, platform::NotificationResponse{std::nullopt, payloadFor("a", 1, "nudge")}});

    runTask(scheduler->init());
    EXPECT_EQ(pendingSlots("a"), (Slots{0, 8, 9, 10}));
    // The launch response changes the reminder as a running one would: level 1 raises the stored
    // count from 0 to 1.
    EXPECT_EQ(stored("a").nudgeCount(), 1);
    drainEvents();
    EXPECT_TRUE(events.empty()) << "the launch response is not published";
    // Taking the event empties it, so the second call gets nothing and one tap can't be acted on
    // twice. The last field marks it as a launch event.
    EXPECT_EQ(scheduler->takeLaunchEvent(), (ReminderEvent{kA, ReminderAction::open, 1, true}));
    EXPECT_EQ(scheduler->takeLaunchEvent(), std::nullopt);

    // Responses while running go through the same handling and are published.
    plugin.respond({QStringLiteral("done"), payloadFor("a", 0, "main")});
    // The plugin's callback doesn't wait for the operation. The event must come after the store is
    // written, because the check below reads the reminder as soon as the event is seen.
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events.front(), (ReminderEvent{kA, ReminderAction::done, 0, false}));
    EXPECT_TRUE(stored("a").isCompleted());

    plugin.clearCalls();
    // A second init must do nothing: planning again would show up here as cancel and schedule
    // calls.
    runTask(scheduler->init());
    EXPECT_TRUE(plugin.calls().empty());
}

TEST_F(Scheduler, ADeliveredNotificationSnoozedFromItsButtonComesBackTenMinutesLater) {
    runTask(scheduler->init());
    runTask(scheduler->save(reminder("a", "2026-03-10T09:30")));
    // Moves the shared clock to 09:30 as well, which makes the main notification due for the
    // plugin while the nudges are still ahead.
    timers.advance(30min);
    const auto delivered = plugin.fireDue();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered.front().payload, payloadFor("a", 0, "main"));

    plugin.respond({QStringLiteral("snooze"), delivered.front().payload});
    // Waits on the store and not on the event list, because the foreground timer also publishes an
    // event when 09:30 is reached.
    ASSERT_TRUE(waitUntil([&] { return stored("a").snoozedUntil().has_value(); }));
    // Ten minutes from the press at 09:30, not from the time the reminder was saved.
    EXPECT_EQ(stored("a").snoozedUntil(), at("2026-03-10T09:40"));
    EXPECT_EQ(pendingSlots("a"), (Slots{7, 8, 9, 10}));

    timers.advance(10min);
    const auto again = plugin.fireDue();
    ASSERT_EQ(again.size(), 1u);
    // The returning notification has level 0 like the main one, but its kind is "snooze", so the
    // payload tells the two apart.
    EXPECT_EQ(again.front().payload, payloadFor("a", 0, "snooze"));
}

TEST_F(Scheduler, FailingLaunchDetailsAreLoggedAndStartUpGoesOn) {
    plugin.failLaunchDetails(QStringLiteral("no details"));
    seed({reminder("a", "2026-03-10T10:00")});
    LogCapture log;
    runTask(scheduler->init());
    EXPECT_EQ(log.countStartingWith(QStringLiteral("LocalNotificationsGateway: launch details failed: ")), 1);
    EXPECT_EQ(scheduler->takeLaunchEvent(), std::nullopt);
    // The plan is made all the same: missing launch details cost the launch event and nothing
    // else.
    EXPECT_EQ(pendingSlots("a"), (Slots{0, 8, 9, 10}));
}

TEST_F(Scheduler, OnlyDeliverySettingsReschedule) {
    seed({reminder("a", "2026-03-10T10:00")});
    runTask(scheduler->init());
    plugin.clearCalls();

    // Name and outfit don't affect how a notification is delivered, so this update must leave the
    // service alone.
    runTask(store->settings().update(
        [](const BuddySettings& s) { return s.copyWith({.name = QStringLiteral("Bo"), .outfit = BuddyOutfit{}}); }));
    // Gives a reschedule set off by the update time to show itself before the call list is
    // checked.
    drainEvents();
    EXPECT_TRUE(plugin.calls().empty());

    runTask(store->settings().update([](const BuddySettings& s) { return s.copyWith({.soundsOn = false}); }));
    // The reschedule runs after the update has returned, hence the wait; four requests are the
    // main notification and its three nudges.
    ASSERT_TRUE(waitUntil([&] { return plugin.scheduled().size() == 4; }));
    // Turning sounds off must clear both the sound's name and the flag to play one.
    EXPECT_FALSE(plugin.scheduled().front().details.sound.has_value());
    EXPECT_FALSE(plugin.scheduled().front().details.presentSound);
}

TEST_F(Scheduler, ForegroundTimerAnnouncesEachReminderWhenItFallsDue) {
    // One reminder lies a day and a second ahead, the other 20 seconds, on either side of the 30
    // second step.
    seed({reminder("later", "2026-03-11T09:00:01"), reminder("soon", "2026-03-10T09:00:20")});
    runTask(scheduler->reconcile());
    // The wait is the shorter of the step and the time to the nearest reminder: 20 s here, and 30
    // s once that reminder is removed.
    EXPECT_EQ(timers.pending(), std::vector<Microseconds>{20s}) << "a reminder nearer than a step is waited for";

    runTask(scheduler->remove(QStringLiteral("soon")));
    EXPECT_EQ(timers.pending(), std::vector<Microseconds>{30s}) << "one farther ahead is looked for every 30 s";

    runTask(scheduler->save(reminder("soon", "2026-03-10T09:30")));
    timers.advance(30min);
    drainEvents();
    // Thirty minutes in steps of 30 s make many looks, yet the reminder is announced once, when
    // its time is reached.
    EXPECT_EQ(events, (std::vector<ReminderEvent>{{QStringLiteral("soon"), ReminderAction::fired, 0, false}}));
    EXPECT_EQ(timers.pending(), std::vector<Microseconds>{30s}) << "still watching for the next one";

    runTask(scheduler->remove(QStringLiteral("later")));
    runTask(scheduler->remove(QStringLiteral("soon")));
    // The timer must be dropped with the last reminder ahead, or the app would go on waking for
    // nothing.
    EXPECT_TRUE(timers.pending().empty()) << "nothing ahead, nothing to watch";
}

TEST_F(Scheduler, ForegroundTimerFollowsTheWallClockAcrossASleep) {
    // Timers on a monotonic clock of their own, which stands still while the
    // computer sleeps or the wall clock is set forward.
    platform::FakeTimerSource monotonic;
    // A second scheduler with its own timers but the fixture's store, so its idea of now can move
    // without its timers moving.
    ZivoScheduler watching(*store, *gateway, &monotonic, true, BuddyLines([](std::size_t) { return std::size_t{0}; }));
    std::vector<ReminderEvent> fired;
    watching.events().listen([&](const ReminderEvent& e) { fired.push_back(e); });
    // The reminder at 12:00 stays ahead throughout, so the watch goes on running for the check at
    // the end.
    seed({reminder("a", "2026-03-10T09:10"), reminder("b", "2026-03-10T09:12"), reminder("c", "2026-03-10T12:00")});
    runTask(watching.reconcile());

    // The wall clock jumps to 09:15, past 09:10 and 09:12, with no timer run. The 30 s that follow
    // are one step, enough for a single look.
    clock->advance(15min);
    monotonic.advance(30s);
    drainEvents();
    EXPECT_EQ(fired, (std::vector<ReminderEvent>{{QStringLiteral("a"), ReminderAction::fired, 0, false},
                                                 {QStringLiteral("b"), ReminderAction::fired, 0, false}}))
        << "both reminders due while asleep are announced once, at the first look after";
    clock->advance(10min);
    // Twenty more steps pass, each a chance to announce the same two reminders again.
    monotonic.advance(10min);
    drainEvents();
    EXPECT_EQ(fired.size(), 2u) << "and never again";
}

// The stored wall times are the user's local times: once the computer moves
// to another zone, the watch compares in it and the system's notifications
// are planned in it, within a look of the watch.
class SchedulerAcrossZones : public Scheduler {
protected:
    // The current time is given in UTC and the due time as local wall time in the zone.
    void startIn(const char* zone, const char* utcNow, const char* due) {
        // The zone is set before init because the plan is made in it. The tests later move the
        // zone without calling followSystemZone themselves, so the scheduler has to notice the
        // change.
        zones.moveTo(zone);
        LocalZone::followSystemZone();
        clock->set(utcInstant(utcNow));
        seed({reminder("a", due)});
        runTask(scheduler->init());
    }

    // When the service will show the reminder's main notification.
    std::optional<QDateTime> mainAt() const {
        // Looks up the base id, slot 0, so the result is empty once the main notification is
        // cancelled or shown, even if nudges remain.
        const auto it = plugin.pending().find(base("a"));
        if (it == plugin.pending().end()) return std::nullopt;
        return it->second.nextFire;
    }

    static QDateTime utc(const char* text) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(utcInstant(text).time_since_epoch());
        return QDateTime::fromMSecsSinceEpoch(ms.count(), QTimeZone::utc());
    }

    // Moves on to `utcUntil` and tells what fell due on the way: the watch's
    // announcements and the main notifications the service showed.
    std::pair<std::size_t, std::size_t> runUntil(const char* utcUntil) {
        // Cleared so that the count covers this stretch alone.
        events.clear();
        // The timers take a duration, so the target is turned into the distance from now; the
        // clock arrives at the target with them.
        timers.advance(utcInstant(utcUntil) - clock->nowInstant());
        drainEvents();
        std::size_t mains = 0;
        // Nudges shown in the same stretch are left out by comparing with the main notification's
        // id.
        for (const auto& shown : plugin.fireDue()) mains += shown.id == base("a") ? 1 : 0;
        return {events.size(), mains};
    }

    SystemZoneChange zones;
};

TEST_F(SchedulerAcrossZones, AReminderAheadComesAtItsWallTimeInTheNewZoneOnce) {
    // 07:00 in London, 02:00 in New York; the reminder is at 09:00.
    startIn("Europe/London", "2026-06-17T06:00", "2026-06-17T09:00");
    // London is at UTC+1 in June, so 09:00 there is 08:00 UTC.
    EXPECT_EQ(mainAt(), utc("2026-06-17T08:00"));

    zones.moveTo("America/New_York");
    // One step of the watch, enough for it to see the new zone. New York is at UTC-4, which puts
    // 09:00 at 13:00 UTC.
    timers.advance(30s);
    ASSERT_TRUE(waitUntil([&] { return mainAt() == utc("2026-06-17T13:00"); })) << "planned again for 09:00 there";
    EXPECT_EQ(plugin.pending().size(), 4u) << "the main notification and its three nudges, once each";

    // This stretch passes 08:00 UTC, the old London time, and stops a minute before the new one,
    // so an event or a main notification here would come from the plan that was replaced.
    EXPECT_EQ(runUntil("2026-06-17T12:59"), std::make_pair(std::size_t{0}, std::size_t{0}))
        << "nothing at 09:00 London time";
    // Half a minute past the hour leaves room for a look that doesn't fall exactly on 13:00 UTC.
    EXPECT_EQ(runUntil("2026-06-17T13:00:30"), std::make_pair(std::size_t{1}, std::size_t{1}));
    EXPECT_EQ(events.front(), (ReminderEvent{QStringLiteral("a"), ReminderAction::fired, 0, false}));
    EXPECT_EQ(runUntil("2026-06-17T16:00").first, 0u) << "and never again";
}

TEST_F(SchedulerAcrossZones, AReminderAMoveEastPutsBehindIsAnnouncedAtTheNextLook) {
    // 08:00 in New York, 13:00 in London; the reminder is at 10:00.
    startIn("America/New_York", "2026-06-17T12:00", "2026-06-17T10:00");
    // Before the move, 10:00 in New York is 14:00 UTC, two hours ahead.
    EXPECT_EQ(mainAt(), utc("2026-06-17T14:00"));

    zones.moveTo("Europe/London");
    // At 12:00 UTC it is 13:00 in London, so the move alone puts 10:00 three hours behind, and one
    // 30 s step must be enough to announce it.
    EXPECT_EQ(runUntil("2026-06-17T12:00:30").first, 1u) << "10:00 has passed where the user now is";
    ASSERT_TRUE(waitUntil([&] { return !mainAt(); })) << "no main notification is left for a time gone by";
    // Runs past 14:00 UTC, the time planned in New York, to show that the old time brings no
    // second announcement.
    EXPECT_EQ(runUntil("2026-06-17T15:00").first, 0u);
}

TEST_F(Scheduler, WithoutForegroundTimerNoTimerIsArmed) {
    // Shares the timers with the fixture's scheduler, which has been built but not started, so a
    // timer found below would come from this one.
    auto quiet = makeScheduler(*gateway, false);
    runTask(quiet->save(reminder("soon", "2026-03-10T09:30")));
    EXPECT_TRUE(timers.pending().empty());
}

TEST(ReminderEventText, NamesIdActionLevelAndLaunch) {
    // Inside an event the action is written by its bare name; converted by itself it carries the
    // type name in front, as the next check shows.
    EXPECT_EQ((ReminderEvent{QStringLiteral("ab"), ReminderAction::snooze, 2, true}).toString(),
              QStringLiteral("ReminderEvent(ab, snooze, nudge 2, launch)"));
    EXPECT_EQ(toString(ReminderAction::fired), QStringLiteral("ReminderAction.fired"));
}

}  // namespace
}  // namespace zivo::testing

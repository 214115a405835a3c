/*
 * Runs the delivery controller with motion reduced, so no climb is involved, through the life of a
 * delivery: shown, nudged, answered, closed, next one opened. Events come from three sides: the
 * scheduler through emitEvent, calls on the controller, and the pop-up through the host channel.
 * One delivery is current; reminders wait in one queue and custom deliveries in another. After
 * snooze() or done() the delivery stays current until finish() or a report from the pop-up closes
 * it, and the next one opens. Checks read the drained transcript and a state snapshot.
 */
#include "app/delivery/reminder_delivery_controller.h"

#include "app/base/background_task.h"
#include "app/delivery/testing/delivery_harness.h"
#include "app/delivery/testing/transcript_lines.h"
#include "testing/channels/encodable_json.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::delivery {
namespace {

using reminders::ReminderAction;
using reminders::ReminderEvent;
using testing::at;
using testing::DeliveryHarness;
using testing::only;
using testing::valuesOf;
using namespace std::chrono_literals;

class DeliveryControllerTest : public ::testing::Test {
protected:
    explicit DeliveryControllerTest(DeliveryHarness::Options options = {}) : h(std::move(options)) {
        h.putReminder(h.reminder("r1", "Water the plants", at("2026-06-01T10:00")));
        h.putReminder(h.reminder("r2", "Call mum", at("2026-06-01T10:00")));
        h.start();
        h.take();
    }

    void fired(const char* id, int level = 0) {
        h.emitEvent(ReminderEvent{QString::fromLatin1(id), ReminderAction::fired, level, false});
    }
    // For answers that reach the controller from the scheduler, not through its own methods.
    void schedulerEvent(const char* id, ReminderAction action) {
        h.emitEvent(ReminderEvent{QString::fromLatin1(id), action, 0, false});
    }
    Json current() { return h.state()["current"]; }
    Json queue() { return h.state()["queue"]; }

    DeliveryHarness h;
};

TEST_F(DeliveryControllerTest, AFiredReminderIsShownInThePopUpWithoutMotionAndWaitsForTheStage) {
    fired("r1");
    const std::vector<Json> lines = h.take();
    ASSERT_EQ(valuesOf(lines, "host"), std::vector<std::string>{"showReminderPopup"});
    EXPECT_EQ(only(lines, "host")[0]["args"], (Json{{"reminderId", "r1"},
                                                    {"title", "Water the plants"},
                                                    {"line", "speech:Water the plants:0"},
                                                    {"anchor", "right"}}));
    EXPECT_EQ(only(lines, "place")[0]["place"], "stage");
    EXPECT_EQ(current()["phase"], "arriving");
    EXPECT_EQ(current()["inPopup"], true);
    EXPECT_EQ(current()["reduceMotion"], true);
    EXPECT_TRUE(valuesOf(lines, "say").empty());  // the line waits for the sign

    // The view reports that the delivery is on screen; that report lets the line be said and moves
    // arriving to waiting.
    h.controller().deliveryShown();
    h.pump();
    EXPECT_EQ(valuesOf(h.take(), "say"), std::vector<std::string>{"speech:Water the plants:0"});
    EXPECT_EQ(current()["phase"], "waiting");
}

TEST_F(DeliveryControllerTest, UnknownAndCompletedRemindersAreNotOpened) {
    reminders::Reminder doneOne = h.reminder("r3", "Old", at("2026-06-01T09:00"));
    reminders::Reminder::Changes changes;
    changes.completedAt = at("2026-06-01T09:30");
    h.putReminder(doneOne.copyWith(changes));
    h.take();
    h.run(h.controller().open(QStringLiteral("nope")), QStringLiteral("open"));
    // r3 is in the store but completed, while the id before it is unknown; both end without a host
    // call or a failure line.
    h.run(h.controller().open(QStringLiteral("r3")), QStringLiteral("open"));
    EXPECT_TRUE(current().is_null());
    EXPECT_TRUE(h.take().empty());
}

TEST_F(DeliveryControllerTest, OpeningTheCurrentReminderAgainOnlyEverRaisesItsLevel) {
    fired("r1", 1);
    h.take();
    fired("r1", 1);  // equal
    fired("r1", 0);  // lower
    EXPECT_TRUE(h.take().empty());
    EXPECT_EQ(current()["nudgeLevel"], 1);

    // A higher level is treated as a nudge: its line is said and shown, the count is stored, and
    // the phase goes to waiting without deliveryShown.
    fired("r1", 2);
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "say"), std::vector<std::string>{"nudge2:Water the plants"});
    EXPECT_EQ(only(lines, "store")[0]["nudgeCount"], 2);
    EXPECT_EQ(only(lines, "host")[0]["args"]["line"], "nudge2:Water the plants");
    EXPECT_EQ(current()["nudgeLevel"], 2);
    EXPECT_EQ(current()["phase"], "waiting");
}

TEST_F(DeliveryControllerTest, ASecondReminderIsQueuedOnceWhateverItsLevel) {
    fired("r1");
    fired("r2", 1);
    fired("r2", 3);
    h.run(h.controller().open(QStringLiteral("r2"), 2), QStringLiteral("open"));
    // The first level stays: 3 and 2 came later and did not raise the queued 1, unlike the current
    // delivery, whose level can rise.
    EXPECT_EQ(queue(), (Json::array({{{"id", "r2"}, {"level", 1}}})));
}

TEST_F(DeliveryControllerTest, SchedulerAnswersRemoveAQueuedReminderAndCloseTheCurrentOneWithoutAnExit) {
    fired("r1");
    fired("r2");
    schedulerEvent("r2", ReminderAction::done);
    EXPECT_EQ(queue(), Json::array());
    h.take();

    // The current delivery closes at once, with no finish() from the view. The empty timer list
    // below shows that its nudge timer went with it.
    schedulerEvent("r1", ReminderAction::snooze);
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "host"), std::vector<std::string>{"hidePopup"});
    EXPECT_EQ(only(lines, "place")[0], (Json{{"t", 0.0}, {"place", "returning"}, {"x", nullptr}, {"fromLeft", false}}));
    EXPECT_TRUE(current().is_null());
    EXPECT_TRUE(h.timers().pending().empty());
}

TEST_F(DeliveryControllerTest, NudgesEveryIntervalUpToLevelThreeAndNoFurther) {
    fired("r1");
    h.take();
    h.advance(299s);
    EXPECT_TRUE(h.take().empty());
    // 299 s + 1 s reaches the first nudge and another 300 s the second, so this step brings two
    // lines.
    h.advance(1s + 300s);
    std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "say"), (std::vector<std::string>{"nudge1:Water the plants", "nudge2:Water the plants"}));
    h.advance(300s);
    lines = h.take();
    EXPECT_EQ(valuesOf(lines, "say"), std::vector<std::string>{"nudge3:Water the plants"});
    EXPECT_EQ(only(lines, "say")[0]["t"], 900.0);
    EXPECT_EQ(only(lines, "store")[0]["nudgeCount"], 3);
    EXPECT_EQ(current()["nudgeLevel"], 3);
    // Level 3 arms no further timer; the hour that follows confirms it.
    EXPECT_TRUE(h.timers().pending().empty());
    h.advance(3600s);
    EXPECT_TRUE(h.take().empty());
}

TEST_F(DeliveryControllerTest, ACustomDeliveryIsNeverNudged) {
    h.run(h.controller().openCustom(
              h.custom(QStringLiteral("m1"), QStringLiteral("Mail from Ann"), QStringLiteral("Ann wrote"))),
          QStringLiteral("custom"));
    EXPECT_EQ(current()["id"], "m1");
    EXPECT_EQ(current()["line"], "Ann wrote");
    // A reminder would have its nudge timer pending at this point.
    EXPECT_TRUE(h.timers().pending().empty());
}

TEST_F(DeliveryControllerTest, SnoozeLeavesAfterTheReactionAndTheNextReminderFollowsTheExit) {
    fired("r1");
    fired("r2");
    h.take();
    h.run(h.controller().snooze(10min), QStringLiteral("snooze"));
    std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "say"), std::vector<std::string>{"snooze:10 minutes"});
    EXPECT_EQ(only(lines, "scheduler")[0],
              (Json{{"t", 0.0}, {"scheduler", "snooze"}, {"id", "r1"}, {"seconds", 600.0}}));
    EXPECT_EQ(current()["phase"], "snoozed");
    EXPECT_EQ(current()["leaving"], false);
    // The reaction gets 2600 ms: at 2599 ms he has not begun to leave, and one more millisecond
    // starts it. The delivery stays current all along, so r2 has to wait.
    h.advance(2599ms);
    EXPECT_EQ(current()["leaving"], false);
    h.advance(1ms);
    EXPECT_EQ(current()["leaving"], true);

    // The pop-up reports the exit as the action it played.
    h.host().send(QStringLiteral("popupAction"), engine::EncodableMap{{"reminderId", "r1"}, {"action", "snooze"}});
    // Because the delivery is already answered, the report closes it and r2 opens; the same action
    // on an open delivery would snooze.
    h.pump();
    lines = h.take();
    EXPECT_TRUE(only(lines, "scheduler").empty());  // no second snooze
    EXPECT_EQ(current()["id"], "r2");
    EXPECT_EQ(queue(), Json::array());
}

TEST_F(DeliveryControllerTest, AFinishWithinTheSettleTimeCancelsIt) {
    fired("r1");
    h.run(h.controller().snooze(5min), QStringLiteral("snooze"));
    h.controller().finish();
    // Both the nudge timer and the 2600 ms settle timer must be gone, or one could go off after
    // the delivery has closed.
    EXPECT_TRUE(h.timers().pending().empty());
    EXPECT_TRUE(current().is_null());
}

TEST_F(DeliveryControllerTest, AFailedSnoozeStillLeavesSoTheQueueMovesOn) {
    fired("r1");
    fired("r2");
    // Makes the coming snooze call fail. The failure is reported, but phase and settle time run as
    // if it had worked; otherwise r1 would stay current and r2 would be stuck in the queue.
    h.scheduler().failNext(QStringLiteral("snooze"));
    h.take();
    h.run(h.controller().snooze(10min), QStringLiteral("snooze"));
    EXPECT_EQ(only(h.take(), "failed")[0]["why"], "snooze failed");
    EXPECT_EQ(current()["phase"], "snoozed");
    h.advance(2600ms);
    EXPECT_EQ(current()["leaving"], true);
    h.controller().finish();
    h.pump();
    EXPECT_EQ(current()["id"], "r2");
}

TEST_F(DeliveryControllerTest, AFailedCustomSnoozeStillLeavesAndItsReplyIsSaid) {
    fired("r1");
    h.run(h.controller().openCustom(h.custom(QStringLiteral("m1"), QStringLiteral("Mail"), QStringLiteral("Ann wrote"),
                                             /*failSnooze=*/true)),
          QStringLiteral("custom"));
    // m1 was opened while r1 was current, so it waits in the custom queue until r1 closes.
    h.controller().finish();
    h.pump();
    ASSERT_EQ(current()["id"], "m1");
    h.take();
    h.run(h.controller().snooze(30min), QStringLiteral("snooze"));
    const std::vector<Json> lines = h.take();
    // The reply comes from the custom delivery itself, not from the snooze line used for
    // reminders. The callback gets 30 min = 1800 s before it fails.
    EXPECT_EQ(valuesOf(lines, "say"), std::vector<std::string>{"custom later"});
    EXPECT_EQ(only(lines, "callback")[0]["seconds"], 1800.0);
    EXPECT_EQ(only(lines, "failed")[0]["why"], "the mail service is down");
    h.advance(2600ms);
    EXPECT_EQ(current()["leaving"], true);
}

TEST_F(DeliveryControllerTest, AFailedDoneKeepsItsPhaseAndReportsTheFailure) {
    fired("r1");
    h.scheduler().failNext(QStringLiteral("markDone"));
    h.take();
    h.run(h.controller().done(), QStringLiteral("done"));
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "say"), std::vector<std::string>{"done"});
    EXPECT_EQ(only(lines, "failed")[0]["failed"], "done");
    EXPECT_EQ(current()["phase"], "done");
    // done leaves at once, with no settle time to advance through, and its failure does not take
    // the phase back.
    EXPECT_EQ(current()["leaving"], true);
    EXPECT_TRUE(h.timers().pending().empty());
}

TEST_F(DeliveryControllerTest, ACustomDeliveryWaitsUntilEveryQueuedReminderHasBeenDelivered) {
    fired("r1");
    h.run(
        h.controller().openCustom(h.custom(QStringLiteral("m1"), QStringLiteral("Mail"), QStringLiteral("Ann wrote"))),
        QStringLiteral("custom"));
    // Same id as the one waiting, so it is dropped: the queue below holds m1 once.
    h.run(h.controller().openCustom(h.custom(QStringLiteral("m1"), QStringLiteral("Mail"), QStringLiteral("again"))),
          QStringLiteral("custom"));
    // r2 comes in after m1 and still goes first, since the reminder queue has to empty before a
    // custom delivery opens.
    fired("r2");
    EXPECT_EQ(h.state()["customQueue"], Json::array({"m1"}));

    h.run(h.controller().done(), QStringLiteral("done"));
    h.controller().finish();
    h.pump();
    EXPECT_EQ(current()["id"], "r2");
    h.run(h.controller().dismiss(), QStringLiteral("dismiss"));
    h.controller().finish();
    h.pump();
    EXPECT_EQ(current()["id"], "m1");
    EXPECT_EQ(h.state()["customQueue"], Json::array());

    h.take();
    h.run(h.controller().done(), QStringLiteral("done"));
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "say"), std::vector<std::string>{"custom done"});
    EXPECT_EQ(only(lines, "callback")[0]["callback"], "onDone");
    EXPECT_TRUE(only(lines, "scheduler").empty());
}

TEST_F(DeliveryControllerTest, PopUpEventsFinishAClosedDeliveryActOnAnOpenOneAndIgnoreOther) {
    fired("r1");
    h.host().send(QStringLiteral("popupAction"), engine::EncodableMap{{"reminderId", "r1"}, {"action", "other"}});
    h.pump();
    // An unrecognised action leaves the delivery open and its phase untouched.
    EXPECT_EQ(current()["phase"], "arriving");
    h.take();

    // Pressed in the pop-up while open: the scheduler hears it, the buddy
    // reacts, and the delivery closes without an exit.
    h.host().send(QStringLiteral("popupAction"),
                  engine::EncodableMap{{"reminderId", "r1"}, {"action", "snooze"}, {"minutes", std::int32_t(5)}});
    h.pump();
    const std::vector<Json> lines = h.take();
    // 5 minutes reach the scheduler as 300 s. Neither a settle time nor a finish() is needed
    // before current is null.
    EXPECT_EQ(only(lines, "scheduler")[0]["seconds"], 300.0);
    EXPECT_EQ(valuesOf(lines, "say"), std::vector<std::string>{"snooze:5 minutes"});
    EXPECT_TRUE(current().is_null());
}

TEST_F(DeliveryControllerTest, AWaitThatEndsAfterItsDeliveryFinishedTouchesNothing) {
    // The delivery finishes while the host still holds the pop-up's answer.
    runInBackground(h.controller().open(QStringLiteral("r1")), QStringLiteral("open"));
    // The call was not awaited, so open is still held at the host, yet r1 is already current.
    ASSERT_EQ(current()["id"], "r1");
    h.controller().finish();
    h.run(h.controller().open(QStringLiteral("r2")), QStringLiteral("open"));
    ASSERT_EQ(current()["id"], "r2");
    h.controller().finish();
    // Lets whatever is left of both calls run out. A late answer must not bring back a delivery or
    // arm its nudge once that delivery is finished.
    h.pump();
    EXPECT_TRUE(current().is_null());
    EXPECT_TRUE(h.timers().pending().empty());  // no nudge armed for either
}

TEST_F(DeliveryControllerTest, ReturningToTheAppChangesNothing) {
    fired("r1");
    h.take();
    const Json before = h.state();
    h.controller().onResumed();
    h.pump();
    // The whole state is compared, so a changed level, phase or queue on resume would show.
    EXPECT_EQ(h.state(), before);
    EXPECT_TRUE(h.take().empty());
}

class DeliveryOnTheLeftTest : public DeliveryControllerTest {
protected:
    // Static because it runs before the base fixture exists, as the argument of its constructor.
    static DeliveryHarness::Options leftHome() {
        DeliveryHarness::Options options;
        options.displays = engine::EncodableList{engine::EncodableMap{{"id", std::int64_t(1)},
                                                                      {"w", 1512.0},
                                                                      {"h", 982.0},
                                                                      {"vx", 0.0},
                                                                      {"vy", 33.0},
                                                                      {"vw", 1512.0},
                                                                      {"vh", 875.0},
                                                                      {"main", true}}};
        // A home at fx 0.2 yields side -1; without a home the panel opens on the right.
        options.home = engine::EncodableMap{{"displayId", std::int64_t(1)}, {"fx", 0.2}, {"fy", 0.8}};
        return options;
    }
    DeliveryOnTheLeftTest() : DeliveryControllerTest(leftHome()) {}
};

TEST_F(DeliveryOnTheLeftTest, ANudgeKeepsThePanelOnTheLeft) {
    fired("r1");
    EXPECT_EQ(current()["side"], -1);
    h.take();
    h.advance(300s);
    const std::vector<Json> popups = only(h.take(), "host");
    ASSERT_EQ(popups.size(), 1u);
    // A refresh sends the anchor anew, so it has to follow the delivery's side; a fixed right
    // would move the panel across the display.
    EXPECT_EQ(popups[0]["args"]["anchor"], "left");
    EXPECT_EQ(popups[0]["args"]["line"], "nudge1:Water the plants");

    h.run(h.controller().dismiss(), QStringLiteral("dismiss"));
    h.controller().finish();
    h.pump();
    EXPECT_EQ(only(h.take(), "place").back()["fromLeft"], true);
}

}  // namespace
}  // namespace zivo::delivery

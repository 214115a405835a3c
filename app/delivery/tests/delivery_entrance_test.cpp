/*
 * Runs the delivery controller with motion on and checks how the buddy reaches the pop-up: by a
 * climb prepared in a pre-roll, by a quick climb, or straight onto the stage. Scenario seeds two
 * reminders and a host answer, and a test then triggers fired or preRoll. What the controller did
 * is read from two places: h.take() drains the transcript of host calls and places since the last
 * take, and current() shows the state as it is now. Time moves with h.advance, so the overlay,
 * pre-roll and nudge times can be checked to the step.
 */
#include "app/delivery/reminder_delivery_controller.h"

#include "app/delivery/testing/delivery_harness.h"
#include "app/delivery/testing/transcript_lines.h"
#include "testing/channels/encodable_json.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::delivery {
namespace {

using buddy_stage::BuddyPlace;
using reminders::ReminderAction;
using reminders::ReminderEvent;
using testing::at;
using testing::DeliveryHarness;
using testing::only;
using testing::valuesOf;
using namespace std::chrono_literals;

// A 1440 x 900 display: the strip along the bottom, the pop-up on the right
// and its twin on the left.
const Json kGeometry = Json::parse(R"({"width": 1440, "height": 900, "notch": {"x": 660, "y": 0, "w": 120, "h": 32},
    "popup": {"x": 1040, "y": 200, "w": 380, "h": 520}, "popupLeft": {"x": 20, "y": 200, "w": 380, "h": 520},
    "strip": {"x": 0, "y": 756, "w": 1440, "h": 144}})");

desktop::EntranceGeometry geometry(Json json = kGeometry) {
    return *desktop::EntranceGeometry::fromMap(zivo::testing::fromJson(json));
}

// Default options reduce motion, which rules out overlays and climbs, so the entrance tests have
// to turn it off.
DeliveryHarness::Options moving() {
    DeliveryHarness::Options options;
    options.reduceMotion = false;
    return options;
}

// The controller on the desktop with a host that answers the overlay with
// the geometry above.
struct Scenario {
    // Order matters: the reminders and the host's overlay answer are in place before start, and
    // the last take drops the lines of the start, so that a test sees what its own steps caused.
    // Both reminders are due at 10:00, one minute after the harness clock.
    explicit Scenario(DeliveryHarness::Options options = moving()) : h(std::move(options)) {
        h.putReminder(h.reminder("r1", "Water the plants", at("2026-06-01T10:00")));
        h.putReminder(h.reminder("r2", "Call mum", at("2026-06-01T10:00")));
        h.host().answer(QStringLiteral("showBuddyOverlay"), zivo::testing::fromJson(kGeometry));
        h.start();
        h.take();
    }

    void fired(const char* id) { h.emitEvent(ReminderEvent{QString::fromLatin1(id), ReminderAction::fired, 0, false}); }
    bool preRoll(const char* id) {
        const bool started = zivo::testing::runTask(h.controller().preRoll(QString::fromLatin1(id)));
        h.pump();
        return started;
    }
    void runnerOff() {
        BuddySettings::Changes changes;
        changes.showRunner = false;
        zivo::testing::runTask(
            h.store().settings().update([&](const BuddySettings& settings) { return settings.copyWith(changes); }));
    }
    Json current() { return h.state()["current"]; }

    DeliveryHarness h;
};

class DeliveryEntranceTest : public ::testing::Test, public Scenario {
protected:
    explicit DeliveryEntranceTest(DeliveryHarness::Options options = moving()) : Scenario(std::move(options)) {}
};

// No strip place is set, so the climb is planned from outside the display with side 1. The overlay
// has to be asked for before the pop-up, as its answer carries the geometry the climb is planned
// from.
TEST_F(DeliveryEntranceTest, WithoutAPreRollHeClimbsInQuicklyFromBeyondTheRightEdge) {
    fired("r1");
    std::vector<Json> lines = h.take();
    ASSERT_EQ(valuesOf(lines, "host"), (std::vector<std::string>{"showBuddyOverlay", "showReminderPopup"}));
    EXPECT_EQ(only(lines, "host")[0]["args"], (Json{{"seconds", 8.0}}));
    EXPECT_EQ(only(lines, "host")[1]["args"]["anchor"], "right");
    EXPECT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"climbing"});
    EXPECT_EQ(current()["entrance"], "quickClimb");
    EXPECT_EQ(current()["landed"], false);
    EXPECT_EQ(current()["entranceDone"], false);
    EXPECT_EQ(current()["side"], 1);
    const auto& plan = h.controller().current()->climb;
    ASSERT_TRUE(plan);
    EXPECT_EQ(h.buddy().climb(), plan);
    EXPECT_TRUE(plan->quick());
    // A reminder that has fired has nothing left to wait for, so its plan is released at once; a
    // pre-roll's plan starts unreleased.
    EXPECT_TRUE(plan->released());
    // No place on the strip is known: 40 points beyond the right edge.
    EXPECT_EQ(plan->start(), QPointF(1480, 895.2));

    // The view reports the landing, then the end of the overlay.
    h.controller().entranceLanded(QStringLiteral("r2"));
    // A report for another reminder than the current one is ignored, so a late view cannot land
    // the wrong delivery.
    EXPECT_EQ(current()["landed"], false);
    h.controller().entranceLanded(QStringLiteral("r1"));
    h.controller().entranceOverlayDone(QStringLiteral("r1"));
    h.pump();
    lines = h.take();
    EXPECT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"stage"});
    EXPECT_EQ(valuesOf(lines, "host"), std::vector<std::string>{"hideEntranceOverlay"});
    EXPECT_EQ(current()["entranceDone"], true);
    // The entrance timer was cancelled with it.
    h.advance(10s);
    EXPECT_TRUE(valuesOf(h.take(), "host").empty());
}

// Covers a view that does not report: 7.9 s in he is still climbing, and at 8.0 s, the seconds the
// overlay was asked for, the timer lands him, hides the overlay and marks the entrance done in one
// step.
TEST_F(DeliveryEntranceTest, TheEntranceTimerLandsHimAfterEightSeconds) {
    fired("r1");
    h.take();
    h.advance(7900ms);
    EXPECT_EQ(current()["landed"], false);
    h.advance(100ms);
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"stage"});
    EXPECT_EQ(valuesOf(lines, "host"), std::vector<std::string>{"hideEntranceOverlay"});
    EXPECT_EQ(only(lines, "place")[0]["t"], 8.0);
    EXPECT_EQ(current()["landed"], true);
    EXPECT_EQ(current()["entranceDone"], true);
}

// Calls climbFor directly, with no delivery open. Side and panel are checked apart because they
// can differ: side is the half he starts from, with 1440 / 2 = 720 counted as right, while the
// panel falls back to the right one when the host gave no left.
TEST_F(DeliveryEntranceTest, TheClimbAimsAtThePopUpOnHisSideOfTheDisplay) {
    struct Case {
        const char* name;
        std::optional<double> stripX;
        bool runner;
        Json geometry;
        int side;
        double panelLeft;
    };
    Json noLeft = kGeometry;
    noLeft.erase("popupLeft");
    Json noStrip = kGeometry;
    noStrip.erase("strip");
    const Case cases[] = {
        {"from the left half: the left pop-up", 200.0, true, kGeometry, -1, 20},
        {"from the right half: the right pop-up", 900.0, true, kGeometry, 1, 1040},
        {"exactly the middle counts as the right", 720.0, true, kGeometry, 1, 1040},
        {"the left half without a left pop-up", 200.0, true, noLeft, -1, 1040},
        {"the runner off: beyond the right edge", 200.0, false, kGeometry, 1, 1040},
        {"no place on the strip", std::nullopt, true, kGeometry, 1, 1040},
        {"no strip: a band at the bottom", 200.0, true, noStrip, -1, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.buddy().setStripX(c.stripX);
        if (!c.runner) runnerOff();
        const auto plan = h.controller().climbFor(geometry(c.geometry), false);
        EXPECT_EQ(plan->side(), c.side);
        EXPECT_FALSE(plan->quick());
        EXPECT_EQ(plan->ground(), 895.2);
        // The card's stage in a 380 x 520 panel: 210 x 285 at the bottom of
        // the panel less its margins.
        EXPECT_EQ(plan->scene(), QRectF(c.panelLeft + 85, 373, 210, 285));
        // The cases share one harness, so the runner goes back on for those that follow. The last
        // one starts at 200 and expects side -1, which it would not get with the runner still off.
        if (!c.runner) {
            BuddySettings::Changes back;
            back.showRunner = true;
            zivo::testing::runTask(
                h.store().settings().update([&](const BuddySettings& settings) { return settings.copyWith(back); }));
        }
    }
}

TEST_F(DeliveryEntranceTest, FromTheLeftHalfThePanelIsAnchoredLeft) {
    h.buddy().setStripX(200);
    fired("r1");
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(only(lines, "host")[1]["args"]["anchor"], "left");
    EXPECT_EQ(current()["side"], -1);
}

// A buddy being dragged has no strip to climb from, so no overlay is requested and he counts as
// landed from the start, with no entrance to wait for.
TEST_F(DeliveryEntranceTest, ABuddyAwayFromTheStripGoesStraightToTheStage) {
    h.buddy().startDrag(nullptr);
    h.take();
    fired("r1");
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "host"), std::vector<std::string>{"showReminderPopup"});
    EXPECT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"stage"});
    EXPECT_EQ(current()["entrance"], nullptr);
    EXPECT_EQ(current()["landed"], true);
    EXPECT_EQ(current()["side"], 1);  // no home: the right
}

// A null answer carries no geometry to plan with. It costs the climb but not the pop-up.
TEST_F(DeliveryEntranceTest, NoOverlayFromTheHostMeansNoClimb) {
    h.host().answer(QStringLiteral("showBuddyOverlay"), engine::EncodableValue());
    fired("r1");
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "host"), (std::vector<std::string>{"showBuddyOverlay", "showReminderPopup"}));
    EXPECT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"stage"});
    EXPECT_EQ(current()["inPopup"], true);
    EXPECT_EQ(current()["landed"], true);
}

// A refused pop-up used to leave him on the stage for good.
TEST_F(DeliveryEntranceTest, ARefusedPopUpSendsHimHomeWhenTheDeliveryEnds) {
    h.host().answer(QStringLiteral("showReminderPopup"), false);
    fired("r1");
    std::vector<Json> lines = h.take();
    // The climb already had its overlay when the pop-up was refused, so the overlay must be hidden
    // and the buddy's climb cleared. The delivery itself stays current.
    EXPECT_EQ(valuesOf(lines, "host"),
              (std::vector<std::string>{"showBuddyOverlay", "showReminderPopup", "hideEntranceOverlay"}));
    EXPECT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"stage"});
    EXPECT_EQ(current()["inPopup"], false);
    EXPECT_FALSE(h.buddy().climb());
    h.run(h.controller().done(), QStringLiteral("done"));
    h.controller().finish();
    h.pump();
    lines = h.take();
    ASSERT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"returning"});
    EXPECT_EQ(only(lines, "place")[0]["fromLeft"], false);
}

// A refused refresh used to leave the reminder on screen nowhere.
TEST_F(DeliveryEntranceTest, ARefusedNudgeRefreshHandsTheDeliveryToTheMainWindow) {
    fired("r1");
    h.take();
    EXPECT_EQ(current()["inPopup"], true);
    h.host().answer(QStringLiteral("showReminderPopup"), false);
    h.advance(300s);
    const std::vector<Json> lines = h.take();
    // The last call, because the entrance timer hid the overlay earlier, at 8 s. The level still
    // rises to 1 although the refresh was refused.
    EXPECT_EQ(valuesOf(lines, "host").back(), "showReminderPopup");
    EXPECT_EQ(current()["nudgeLevel"], 1);
    EXPECT_EQ(current()["inPopup"], false);
}

class StillDeliveryTest : public DeliveryEntranceTest {
protected:
    StillDeliveryTest() : DeliveryEntranceTest(DeliveryHarness::Options{}) {}
};

// With reduced motion there is no overlay to take down, yet he is put on the stage, so finish()
// must still bring him back.
TEST_F(StillDeliveryTest, ARefusedPopUpWithoutMotionAlsoSendsHimHome) {
    h.host().answer(QStringLiteral("showReminderPopup"), false);
    fired("r1");
    std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "host"), std::vector<std::string>{"showReminderPopup"});
    EXPECT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"stage"});
    h.controller().finish();
    h.pump();
    lines = h.take();
    EXPECT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"returning"});
    // And no pre-roll starts without motion.
    EXPECT_FALSE(preRoll("r2"));
}

TEST_F(DeliveryEntranceTest, APreRollNobodyTakesEndsSixSecondsAfterTheDueTime) {
    h.buddy().setStripX(900);
    EXPECT_TRUE(preRoll("r1"));
    std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "host"), std::vector<std::string>{"showBuddyOverlay"});
    EXPECT_EQ(only(lines, "host")[0]["args"], (Json{{"seconds", 19.0}}));
    EXPECT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"climbing"});
    EXPECT_EQ(h.state()["pendingClimb"], (Json{{"id", "r1"}, {"side", 1}}));
    const auto plan = h.controller().pendingClimb()->plan;
    EXPECT_FALSE(plan->quick());
    EXPECT_FALSE(plan->released());

    // Due at 10:00, a minute from now: the pre-roll ends at 10:00:06.
    h.advance(65900ms);
    // 65.9 s is just short of the 60 s to the due time plus 6 s more; the next 100 ms reach it.
    EXPECT_TRUE(h.take().empty());
    h.advance(100ms);
    lines = h.take();
    EXPECT_EQ(valuesOf(lines, "host"), std::vector<std::string>{"hideEntranceOverlay"});
    ASSERT_EQ(valuesOf(lines, "place"), std::vector<std::string>{"returning"});
    // Back at the edge he climbed, in strip coordinates.
    EXPECT_EQ(only(lines, "place")[0]["x"], plan->edgeX());
    EXPECT_EQ(h.state()["pendingClimb"], nullptr);
}

TEST_F(DeliveryEntranceTest, ADeliveryTakesThePreRollClimbOver) {
    h.buddy().setStripX(900);
    ASSERT_TRUE(preRoll("r1"));
    // The same plan object must show up in the delivery, so it is held here before firing clears
    // the pending climb.
    const auto plan = h.controller().pendingClimb()->plan;
    h.take();
    fired("r1");
    const std::vector<Json> lines = h.take();
    // No second overlay, no second climb: the hanging buddy is released.
    EXPECT_EQ(valuesOf(lines, "host"), std::vector<std::string>{"showReminderPopup"});
    EXPECT_TRUE(valuesOf(lines, "place").empty());
    EXPECT_EQ(current()["entrance"], "climb");
    EXPECT_EQ(h.controller().current()->climb, plan);
    EXPECT_TRUE(plan->released());
    EXPECT_EQ(h.state()["pendingClimb"], nullptr);
    // The pre-roll's end no longer applies.
    h.advance(70s);
    // 70 s from 09:59 is past 10:00:06, when a pre-roll still running would add returning. The one
    // place seen is the landing on the stage, which came from the entrance timer, as no view
    // reported it.
    EXPECT_EQ(valuesOf(h.take(), "place"), std::vector<std::string>{"stage"});
}

TEST_F(DeliveryEntranceTest, APreRollTheBuddyLeftIsReplannedQuickly) {
    h.buddy().setStripX(900);
    ASSERT_TRUE(preRoll("r1"));
    h.buddy().returnToStrip();
    // He is home again while the pending climb is still stored, so the plan no longer matches
    // where he is. The delivery has to ask for a new overlay and plan a quick climb instead of
    // releasing the old one.
    h.buddy().arrivedHome();
    h.take();
    fired("r1");
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(valuesOf(lines, "host"), (std::vector<std::string>{"showBuddyOverlay", "showReminderPopup"}));
    EXPECT_EQ(current()["entrance"], "quickClimb");
    EXPECT_TRUE(h.controller().current()->climb->quick());
}

TEST_F(DeliveryEntranceTest, APreRollIsRefusedWhenItCannotRun) {
    const struct {
        const char* name;
        std::function<void(Scenario&)> before;
        const char* id;
    } cases[] = {
        {"a delivery is current", [](Scenario& t) { t.fired("r2"); }, "r1"},
        {"another pre-roll is pending", [](Scenario& t) { t.preRoll("r2"); }, "r1"},
        {"the runner is off", [](Scenario& t) { t.runnerOff(); }, "r1"},
        {"he is being carried", [](Scenario& t) { t.h.buddy().startDrag(nullptr); }, "r1"},
        {"an unknown reminder", [](Scenario&) {}, "r9"},
        {"no overlay from the host",
         [](Scenario& t) { t.h.host().answer(QStringLiteral("showBuddyOverlay"), engine::EncodableValue()); }, "r1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scenario for each case, since the preparation leaves something behind, such as a
        // current delivery or a pending pre-roll, that would refuse the next case for the wrong
        // reason.
        Scenario fresh;
        c.before(fresh);
        fresh.h.take();
        EXPECT_FALSE(fresh.preRoll(c.id));
    }
}

// A completed reminder is turned down before the host is asked, so no overlay appears for it.
TEST_F(DeliveryEntranceTest, ACompletedReminderGetsNoPreRoll) {
    reminders::Reminder::Changes changes;
    changes.completedAt = at("2026-06-01T09:30");
    h.putReminder(h.reminder("r3", "Old", at("2026-06-01T10:00")).copyWith(changes));
    EXPECT_FALSE(preRoll("r3"));
    EXPECT_TRUE(valuesOf(h.take(), "host").empty());
}

}  // namespace
}  // namespace zivo::delivery

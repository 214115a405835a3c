/*
 * Drives the entrance overlay through a climb and through a carried buddy's drop, frame by frame.
 * The harness supplies the controller, the buddy and a host that records its calls as JSON lines;
 * a manual ticker moves time. Tests start a climb by emitting a fired event or a carry by starting
 * a drag, then read the overlay's shown widget, the buddy's place and the recorded lines. Taking
 * the lines empties the record, so each take marks where the next check begins.
 */
#include "app/delivery/views/entrance_overlay_view.h"

#include "app/buddy_stage/views/buddy_drag_view.h"
#include "app/buddy_stage/views/climb_entrance.h"
#include "app/delivery/testing/delivery_harness.h"
#include "app/delivery/views/popup_scene_rect.h"
#include "app/delivery/views/strip_land_line.h"
#include "testing/channels/encodable_json.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::delivery {
namespace {

using buddy_stage::BuddyPlace;
using reminders::ReminderAction;
using reminders::ReminderEvent;
using testing::DeliveryHarness;

// Exactly 1/64 s, which a double holds without rounding, so summed frame times stay exact.
constexpr auto kFrame = std::chrono::microseconds(15625);

// The pop-up's origin (1040, 200) is the offset behind the expected scenes below: a scene at (90,
// 180) inside the pop-up lies at (1130, 380) here. There is no entry for a left pop-up and no
// display id.
const Json kGeometry = Json::parse(R"({"width": 1440, "height": 900, "notch": {"x": 660, "y": 0, "w": 120, "h": 32},
    "popup": {"x": 1040, "y": 200, "w": 380, "h": 520}, "strip": {"x": 0, "y": 756, "w": 1440, "h": 144}})");

// Keeps the lines that have this key, in their recorded order, so an index or back() still tells
// which came first.
std::vector<Json> only(const std::vector<Json>& lines, const char* kind) {
    std::vector<Json> out;
    for (const Json& line : lines) {
        if (line.contains(kind)) out.push_back(line);
    }
    return out;
}

class EntranceOverlayViewTest : public ::testing::Test {
protected:
    // The reminder and the host's geometry answer are in place before the start, and the view is
    // built on the started harness. The last take drops the start-up lines, so tests see just
    // their own.
    EntranceOverlayViewTest() : h(options()) {
        h.putReminder(h.reminder("r1", "Water the plants", *LocalDateTime::parse(u"2026-06-01T10:00")));
        h.host().answer(QStringLiteral("showBuddyOverlay"), zivo::testing::fromJson(kGeometry));
        h.start();
        view = std::make_unique<EntranceOverlayView>(EntranceOverlayView::Services{
            h.controller(), h.buddy(), tickers, h.bridge(), h.speaker(), h.store(), h.store().clock(), landLine});
        view->resize(1440, 900);
        h.take();
    }
    static DeliveryHarness::Options options() {
        DeliveryHarness::Options out;
        out.reduceMotion = false;
        return out;
    }
    // Steps the newest ticker, so something must already be animating when this is called. Pumping
    // after each frame lets the work it queued run before the next one.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            tickers.last()->frame(kFrame);
            h.pump();
        }
    }

    // Members are destroyed in reverse order: the view goes first, while the tickers, harness and
    // landing-line slot it was given still exist.
    zivo::testing::ManualFrameTickerProvider tickers;
    DeliveryHarness h;
    LandLineSlot landLine = std::make_shared<LandLine>();
    std::unique_ptr<EntranceOverlayView> view;
};

TEST_F(EntranceOverlayViewTest, TheClimbFollowsThePopUpsSceneUntilHeLands) {
    EXPECT_EQ(view->shown(), nullptr);
    h.buddy().setStripX(1300);
    h.emitEvent(ReminderEvent{QStringLiteral("r1"), ReminderAction::fired, 0, false});
    auto* entrance = dynamic_cast<buddy_stage::ClimbEntrance*>(view->shown());
    ASSERT_NE(entrance, nullptr);
    // A copy of the shared pointer keeps the plan alive after the entrance ends, when its address
    // is still looked up among the surfaces.
    const auto plan = h.controller().current()->climb;
    EXPECT_EQ(&entrance->plan(), plan.get());
    EXPECT_EQ(h.buddy().surfaces().at(plan.get()), buddy_stage::BuddySurface::overlay);

    // The pop-up's stage reports its scene: the climb aims at it, on the panel.
    popupSceneRect().set(QRectF(90, 180, 200, 270));
    EXPECT_EQ(plan->scene(), QRectF(1130, 380, 200, 270));
    frames(1);
    while (plan->phase() < buddy_stage::ClimbPhase::land) frames(1);
    // From the landing on the target is fixed: this late report would otherwise move the scene to
    // (1050, 210).
    popupSceneRect().set(QRectF(10, 10, 100, 100));
    EXPECT_EQ(plan->scene(), QRectF(1130, 380, 200, 270));

    // The landing moves him onto the stage; the end of the entrance clears the overlay.
    while (view->shown()) frames(1);
    EXPECT_EQ(h.buddy().place(), BuddyPlace::stage);
    EXPECT_TRUE(h.state()["current"]["entranceDone"]);
    EXPECT_FALSE(h.buddy().surfaces().contains(plan.get()));
}

// Starting at x = 100 puts the climb on side -1, yet the geometry has just the one pop-up, so the
// scene is offset by that pop-up's origin as for a climb on the right.
TEST_F(EntranceOverlayViewTest, AClimbUpTheLeftEdgeWithoutALeftPopUpAimsAtThePopUp) {
    h.buddy().setStripX(100);
    h.emitEvent(ReminderEvent{QStringLiteral("r1"), ReminderAction::fired, 0, false});
    const auto plan = h.controller().current()->climb;
    ASSERT_EQ(plan->side(), -1);
    popupSceneRect().set(QRectF(90, 180, 200, 270));
    EXPECT_EQ(plan->scene(), QRectF(1130, 380, 200, 270));
}

TEST_F(EntranceOverlayViewTest, ACarriedBuddyDroppedWithoutAGeometryGoesBackWhereHeFell) {
    std::vector<std::string> said;
    *landLine = [] { return std::optional<QString>(QStringLiteral("Wheee!")); };
    // The strip begins at x = 100 here, so the place reported at the end must be 100 less than the
    // drop's x.
    auto drag = std::make_shared<buddy_stage::BuddyDrag>(buddy_stage::BuddyDrag::fromStrip(
        QSizeF(1440, 900), QRectF(100, 756, 1240, 144), 300, QPointF(310, 40), QPointF(0, -128)));
    h.buddy().startDrag(drag);
    auto* carried = dynamic_cast<buddy_stage::BuddyDragView*>(view->shown());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(&carried->drag(), drag.get());
    drag->move({700, 500});
    frames(30);
    drag->release({0, 0});
    // Drops the lines of the carry itself, leaving the landing's for the checks. The loop after it
    // also stops at a drag age of 5, so a buddy who does not land fails the test instead of
    // hanging it.
    h.take();
    while (h.buddy().place() == BuddyPlace::dragging && drag->age() < 5) frames(1);
    *landLine = nullptr;
    const std::vector<Json> lines = h.take();
    EXPECT_EQ(only(lines, "say").at(0)["say"], "Wheee!");
    const QPointF drop(drag->feet().x(), drag->floor());
    const auto logged = only(lines, "host");
    // The log must come before the call that hides the overlay, so the two are checked by
    // position.
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged[0]["host"], "buddyLog");
    EXPECT_EQ(logged[0]["args"]["message"], QStringLiteral("landed at (%1,%2) but no home was saved (geometry missing)")
                                                .arg(std::lround(drop.x()))
                                                .arg(std::lround(drop.y()))
                                                .toStdString());
    EXPECT_EQ(logged[1]["host"], "hideEntranceOverlay");
    const auto places = only(lines, "place");
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0]["place"], "returning");
    EXPECT_DOUBLE_EQ(places[0]["x"].get<double>(), drop.x() - 100);
    // Qt holds back deferred deletes until control returns to an event loop; sending them
    // explicitly lets the check below see the overlay empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->shown(), nullptr);
}

TEST_F(EntranceOverlayViewTest, ACarriedBuddyDroppedWithAGeometryGetsANewHomeThere) {
    // The display id is what this geometry adds, and the landing message names it.
    Json geometry = kGeometry;
    geometry["displayId"] = 1;
    h.controller().setCarryGeometry(desktop::EntranceGeometry::fromMap(zivo::testing::fromJson(geometry)));
    auto drag = std::make_shared<buddy_stage::BuddyDrag>(buddy_stage::BuddyDrag::fromStrip(
        QSizeF(1440, 900), QRectF(0, 756, 1440, 144), 300, QPointF(310, 40), QPointF(0, -128)));
    h.buddy().startDrag(drag);
    drag->move({400, 500});
    frames(30);
    drag->release({0, 0});
    h.take();
    while (h.buddy().place() == BuddyPlace::dragging && drag->age() < 5) frames(1);
    const std::vector<Json> lines = h.take();
    const QPointF drop(drag->feet().x(), drag->floor());
    std::vector<Json> logged;
    // Other host calls may lie between the log lines, so just the logs are kept and the last one
    // is checked.
    for (const Json& line : only(lines, "host"))
        if (line["host"] == "buddyLog") logged.push_back(line);
    // The home controller tells of the home it applied, then the landing.
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back()["args"]["message"], QStringLiteral("landed at (%1,%2): new home on display 1")
                                                    .arg(std::lround(drop.x()))
                                                    .arg(std::lround(drop.y()))
                                                    .toStdString());
    // The landing has used up the carry geometry, so a second take finds none left for a later
    // drop.
    EXPECT_FALSE(h.controller().takeCarryGeometry());
    const auto placement = h.controller().home().placement().value();
    ASSERT_TRUE(placement);
    const auto places = only(lines, "place");
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.back()["place"], "returning");
    // He returns to the x of the saved home, not to the raw drop point as in the case without a
    // geometry.
    EXPECT_DOUBLE_EQ(places.back()["x"].get<double>(), placement->homeX);
}

}  // namespace
}  // namespace zivo::delivery

/*
 * Checks the strip's state against a harness that records what reaches the host and the speaker. A
 * pick-up asks the host for the overlay and becomes a carry only when the answer arrives, so the
 * tests hold that answer back, change something in between and then release it. Reading the
 * transcript with take() also empties it, so what a check sees depends on where the last take()
 * stood. The rest covers the thinned rectangles, the click lines and the menu of a buddy with a
 * home.
 */
#include "app/strip/buddy_strip_state.h"

#include "app/buddy_stage/views/dangle_hand.h"
#include "app/delivery/testing/delivery_harness.h"
#include "app/delivery/testing/transcript_lines.h"
#include "testing/channels/encodable_json.h"

#include <gtest/gtest.h>

namespace zivo::strip {
namespace {

using buddy_stage::BuddyPlace;
using delivery::testing::DeliveryHarness;
using delivery::testing::only;
using delivery::testing::valuesOf;

// The strip starts at y 756 and is 144 high, so it ends at 900, the overlay's bottom. A point in
// the strip becomes an overlay point by adding 756 to its y.
const Json kGeometry = Json::parse(R"({"width": 1440, "height": 900, "notch": {"x": 660, "y": 0, "w": 120, "h": 32},
    "popup": {"x": 1040, "y": 200, "w": 380, "h": 520}, "strip": {"x": 0, "y": 756, "w": 1440, "h": 144},
    "displayId": 7})");

const QString kOverlay = QStringLiteral("showBuddyOverlay");

// With a home, the options describe one display and a home that names the same display id, 1.
// Without one, they stay at their defaults.
DeliveryHarness::Options withHome(bool home) {
    DeliveryHarness::Options options;
    if (!home) return options;
    options.displays = engine::EncodableList{engine::EncodableMap{
        {"id", std::int64_t(1)}, {"w", 1440.0}, {"h", 900.0}, {"vw", 1440.0}, {"vh", 860.0}, {"main", true}}};
    options.home = engine::EncodableMap{{"displayId", std::int64_t(1)}, {"fx", 0.5}, {"fy", 0.5}};
    return options;
}

// The strip's state on the delivery harness, its host holding the overlay's
// answer until the test gives it.
class BuddyStripStateTest : public ::testing::Test {
protected:
    explicit BuddyStripStateTest(bool home = false) : h(withHome(home)) {
        h.start();
        state = std::make_unique<BuddyStripState>(
            BuddyStripState::Services{.controller = h.controller(),
                                      .buddy = h.buddy(),
                                      .bridge = h.bridge(),
                                      .speaker = h.speaker(),
                                      .hand = [] { return buddy_stage::dangleHandFor(buddy::MascotCharacter::girl); },
                                      .shown = [this] { return shown; }});
        // Drops what starting up wrote, so each test begins with an empty transcript.
        h.take();
    }

    // Starts a pick-up that waits for the overlay.
    void grab(QPointF at) {
        // The hold has to be in place before grab() asks for the overlay, or the answer would not
        // wait for the test.
        h.host().hold(kOverlay);
        h.run(state->grab(at), QStringLiteral("grab"));
        // Proves that the request is really pending; otherwise a later answer() would have nothing
        // to release.
        ASSERT_TRUE(h.host().holding(kOverlay));
    }
    // A null geometry is released as an empty value, which stands for a host that could not give
    // an overlay.
    void answer(const Json& geometry) {
        h.host().release(kOverlay, geometry.is_null() ? engine::EncodableValue() : zivo::testing::fromJson(geometry));
        h.pump();
    }
    // Takes the whole transcript and keeps only the log messages, so other calls recorded up to
    // here are gone afterwards.
    std::vector<std::string> logs() {
        std::vector<std::string> out;
        for (const Json& line : only(h.take(), "host"))
            if (line["host"] == "buddyLog") out.push_back(line["args"]["message"]);
        return out;
    }

    // Declared before the state that is built on its parts, so it is destroyed after it.
    DeliveryHarness h;
    // Read through a callback each time the state asks, so a test can flip it while a pick-up is
    // waiting.
    bool shown = true;
    std::unique_ptr<BuddyStripState> state;
};

TEST_F(BuddyStripStateTest, APickUpOnTheStripBecomesACarryOnTheOverlay) {
    // The strip x differs from the pointer's 704, so the checks below can tell which of the two
    // was used.
    h.buddy().setStripX(700);
    grab(QPointF(704, 80));
    EXPECT_TRUE(state->carrying());
    const auto calls = only(h.take(), "host");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["host"], "setBuddyDragging");
    EXPECT_EQ(calls[0]["args"]["dragging"], true);
    EXPECT_EQ(calls[1]["host"], "showBuddyOverlay");
    EXPECT_EQ(calls[1]["args"]["seconds"], 120.0);

    answer(kGeometry);
    ASSERT_TRUE(state->drag());
    const buddy_stage::BuddyDrag& drag = *state->drag();
    // The pointer's y of 80 in the strip plus the strip's top of 756 gives 836; x is unchanged
    // because the strip starts at 0.
    EXPECT_EQ(drag.target(), QPointF(704, 836));
    EXPECT_EQ(drag.stripOrigin(), QPointF(0, 756));
    EXPECT_DOUBLE_EQ(drag.floor(), 895.2);
    // The pivot hangs from the buddy's own x, 700, and not from the pointer.
    EXPECT_EQ(drag.pivot(), QPointF(700, 895.2) + 0.48 * buddy_stage::dangleHandFor(buddy::MascotCharacter::girl));
    EXPECT_EQ(h.buddy().place(), BuddyPlace::dragging);
    EXPECT_EQ(h.buddy().drag(), state->drag());
    EXPECT_TRUE(h.controller().takeCarryGeometry().has_value());
    EXPECT_EQ(logs(), std::vector<std::string>{"carry started: overlay (0,0) 1440x900 display 7, strip window "
                                               "(0,756) 1440x144, pointer (704,836)"});

    // Moves and the release reach the carry in overlay points.
    state->dragMove(QPointF(600, 20));
    EXPECT_EQ(drag.phase(), buddy_stage::DragPhase::grab);
    // dragEnd() lets go of the state's pointer. This copy keeps the carry alive, and with it the
    // reference above, so its last phase can still be read.
    const std::shared_ptr<buddy_stage::BuddyDrag> carried = state->drag();
    state->dragEnd(QPointF(620, 10), QPointF(300, 0));
    EXPECT_FALSE(state->carrying());
    EXPECT_FALSE(state->drag());
    EXPECT_EQ(carried->phase(), buddy_stage::DragPhase::drop);
    h.pump();
    const auto end = only(h.take(), "host");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["args"]["dragging"], false);
}

TEST_F(BuddyStripStateTest, WithoutAStripRectangleTheBandAlongTheBottomStandsIn) {
    Json geometry = kGeometry;
    // Without this entry the origin has to come from the overlay's size: 900 less 160 gives the
    // 740 expected below.
    geometry.erase("strip");
    grab(QPointF(300, 100));
    answer(geometry);
    ASSERT_TRUE(state->drag());
    EXPECT_EQ(state->drag()->stripOrigin(), QPointF(0, 740));
    EXPECT_DOUBLE_EQ(state->drag()->floor(), 895.2);
    // No strip x known: the pointer's x stands in.
    EXPECT_DOUBLE_EQ(state->drag()->pivot().x(),
                     300 + 0.48 * buddy_stage::dangleHandFor(buddy::MascotCharacter::girl).x());
}

TEST_F(BuddyStripStateTest, ReleasedBeforeTheOverlayAnswered) {
    grab(QPointF(300, 100));
    state->dragEnd(QPointF(300, 100), QPointF());
    h.pump();
    // Throws away the lines of the pick-up and the release, leaving the late answer's effects to
    // be checked alone.
    h.take();
    answer(kGeometry);
    EXPECT_FALSE(state->drag());
    EXPECT_EQ(h.buddy().place(), BuddyPlace::strip);
    const auto lines = h.take();
    // The overlay comes up after the pointer was let go, so it has to be hidden again and the host
    // told that the drag is over.
    EXPECT_EQ(valuesOf(only(lines, "host"), "host"),
              (std::vector<std::string>{"buddyLog", "hideEntranceOverlay", "setBuddyDragging"}));
    EXPECT_EQ(only(lines, "host")[0]["args"]["message"], "carry not started: already let go");
    EXPECT_EQ(only(lines, "host")[2]["args"]["dragging"], false);
}

TEST_F(BuddyStripStateTest, BusyClimbingWhenTheOverlayAnswers) {
    grab(QPointF(300, 100));
    // The climb begins while the overlay request is pending, so the answer finds him busy although
    // he was free at the pick-up.
    h.buddy().startClimb(nullptr);
    h.take();
    answer(kGeometry);
    // The overlay is his climb's now, and the pointer is still held.
    EXPECT_EQ(logs(), std::vector<std::string>{"carry not started: he is busy (climbing)"});
    EXPECT_TRUE(state->carrying());
    EXPECT_FALSE(state->drag());
    // A carry that did not start must leave no geometry behind for the controller to take.
    EXPECT_FALSE(h.controller().takeCarryGeometry());
}

TEST_F(BuddyStripStateTest, NoOverlayAndAViewNoLongerShown) {
    grab(QPointF(300, 100));
    answer(nullptr);
    EXPECT_EQ(logs(), std::vector<std::string>{"carry not started: no overlay"});

    // Reaching the held request a second time also shows that the failed pick-up does not block
    // the next one.
    grab(QPointF(300, 100));
    shown = false;
    h.take();
    answer(kGeometry);
    // Once the view is no longer shown, a late answer has no effect on the host at all, not even a
    // log line.
    EXPECT_TRUE(h.take().empty());
    EXPECT_FALSE(state->drag());
}

TEST_F(BuddyStripStateTest, RectanglesAreThinnedForTheHost) {
    state->moved(QRectF(100, 40, 60, 90), 1000);
    // Only 40 ms after the first rectangle, so it is dropped although he moved 100 points.
    state->moved(QRectF(200, 40, 60, 90), 1040);
    state->moved(QRectF(), 1100);
    state->moved(QRectF(), 1200);
    h.pump();
    const auto calls = only(h.take(), "host");
    ASSERT_EQ(calls.size(), 2u);
    // Widening by 4 on every side moves 100 and 40 to 96 and 36, and makes 60 by 90 into 68 by 98.
    EXPECT_EQ(calls[0]["args"], (Json{{"x", 96.0}, {"y", 36.0}, {"w", 68.0}, {"h", 98.0}}));
    // The two zero rectangles yield one clear, sent as a call with no arguments.
    EXPECT_EQ(calls[1]["args"], Json::object());
}

TEST_F(BuddyStripStateTest, ClicksSpeakTheirLines) {
    state->tapped(1);
    // A count of 3 leaves the list of first lines and is odd, which selects the "Hehe" line.
    state->tapped(3);
    h.pump();
    EXPECT_EQ(valuesOf(h.take(), "say"), (std::vector<std::string>{"Whoa! Catch me if you can!", "Hehe… stop…"}));
}

TEST_F(BuddyStripStateTest, WithoutAHomeTheMenuIsNotOffered) {
    h.run(state->menu(), QStringLiteral("menu"));
    EXPECT_TRUE(only(h.take(), "host").empty());
}

class BuddyStripStateHomeTest : public BuddyStripStateTest {
protected:
    BuddyStripStateHomeTest() : BuddyStripStateTest(true) {}
};

TEST_F(BuddyStripStateHomeTest, BackToTheStripClearsTheHomeAndClosingTheMenuChangesNothing) {
    ASSERT_TRUE(h.controller().home().placement().value());
    // An empty answer means the menu was closed without a choice, so the home must survive.
    h.host().answer(QStringLiteral("showContextMenu"), engine::EncodableValue());
    h.run(state->menu(), QStringLiteral("menu"));
    EXPECT_EQ(valuesOf(h.take(), "host"), std::vector<std::string>{"showContextMenu"});
    EXPECT_TRUE(h.controller().home().placement().value());

    // The answer 0 is the index of the chosen entry, which takes him back to the strip.
    h.host().answer(QStringLiteral("showContextMenu"), engine::EncodableValue(std::int64_t(0)));
    h.run(state->menu(), QStringLiteral("menu"));
    EXPECT_FALSE(h.controller().home().placement().value());
    const auto methods = valuesOf(h.take(), "host");
    // Clearing the home may involve further host calls, so the check looks for this one instead of
    // comparing the whole list.
    EXPECT_NE(std::find(methods.begin(), methods.end(), "setBuddyHome"), methods.end());
}

}  // namespace
}  // namespace zivo::strip

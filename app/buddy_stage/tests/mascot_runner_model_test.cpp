/*
 * Drives a MascotRunnerModel without a window: the tests feed it pointer events, inputs and frames
 * of a chosen length, and read back its motion, its actor, its mood and the callbacks it made.
 * RunnerFixture joins the model to an ActiveBuddy, which holds the place he is in, and passes each
 * change of place on to the model. Frames carry the motion, the moods, the notes and the reports
 * of his rectangle forward, so most expectations count frames of 0.1 s. Under reduced motion the
 * ticker stands still, and a return is finished through the deferred work instead. Random choices
 * come from a scripted source, which lets a test pick the act or reaction it wants.
 */
#include "app/buddy_stage/mascot_runner_model.h"

#include "app/buddy/pose/emotion_model.h"
#include "app/buddy/pose/idle_beat.h"
#include "app/buddy/pose/pose_library.h"
#include "app/buddy_stage/tests/scripted_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotEmotion;
using buddy::MascotEvent;
using buddy::MascotState;

// The default hit bounds of a renderer in the 76.8 x 96 box: 84 x 150 design
// units at 0.48 on the ground point (38.4, 91.2).
const QRectF kBodyHit(18.24, 19.2, 40.32, 72);
// A 1000-point strip at the bottom of a window 200 high.
constexpr double kRunnerWidth = 1000;
// The strip's top left corner in window points: a strip 144 high at the bottom of a window 200
// high begins at 200 - 144 = 56. Adding it turns a strip point into a window point.
const QPointF kOrigin(0, 56);
constexpr double kRunnerHome = 800.1;

struct RunnerFixture {
    explicit RunnerFixture(MascotRunnerInputs inputs = {}, bool reduceMotion = false)
        : model(buddy, inputs, callbacks(), random.source(), kBodyHit, reduceMotion) {
        // The relay that tells the model about stage, drag and return. It is connected before any
        // test connects to the same signal, so the model hears of a change first.
        QObject::connect(&buddy, &ActiveBuddy::changed, [this] { model.placeChanged(); });
        model.layout(QSizeF(kRunnerWidth, 144), kOrigin);
    }

    // Each callback only writes down what it was given. In particular onPickUp does not start a
    // drag, so a test that wants the overlay to take him has to call startDrag itself.
    MascotRunnerCallbacks callbacks() {
        return {.onTapped = [this](int n) { taps.push_back(n); },
                .onPickUp = [this](QPointF at) { pickUps.push_back(at); },
                .onDragMove = [this](QPointF at) { moves.push_back(at); },
                .onDragEnd =
                    [this](QPointF at, QPointF v) {
                        ends.push_back({at, v});
                    },
                .onRect = [this](const QRectF& rect) { rects.push_back(rect); },
                .onMenu = [this] { ++menus; },
                .onLog = [this](const QString& line) { log.push_back(line.toStdString()); }};
    }

    // With the default step ten frames are one second. Tests stop a frame before or after a limit
    // rather than on it, because many sums of 0.1 are not exact.
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) model.frame(dt);
    }
    // The pointer at a strip point.
    RunnerPointer at(double x, double y, int id = 1) const { return {id, QPointF(x, y), QPointF(x, y) + kOrigin}; }
    // A pointer at an offset from the middle of his body. The rectangle is read anew at each call,
    // so the offset is from where he is now; it stays put while he is carried, so offsets can be
    // used through a whole drag.
    RunnerPointer body(double dx = 0, double dy = 0, int id = 1) const {
        const QPointF c = model.characterRect().center();
        return at(c.x() + dx, c.y() + dy, id);
    }
    void click() {
        model.press(body(), true);
        model.release(body(), {});
    }

    ActiveBuddy buddy;
    ScriptedRandom random;
    std::vector<int> taps;
    std::vector<QPointF> pickUps;
    std::vector<QPointF> moves;
    std::vector<std::pair<QPointF, QPointF>> ends;
    std::vector<QRectF> rects;
    int menus = 0;
    std::vector<std::string> log;
    // Declared last on purpose: members are built in the order they are declared, and the model is
    // given the buddy, the random source and callbacks that write into the lists above. It is also
    // destroyed first, before anything it refers to.
    MascotRunnerModel model;
};

TEST(MascotRunnerModelTest, StartsHappyAtHomeAndReportsHisBodyInWindowPoints) {
    RunnerFixture f;
    EXPECT_EQ(f.model.emotionNow(), MascotEmotion::happy);
    f.frames(1);
    EXPECT_DOUBLE_EQ(*f.buddy.stripX(), kRunnerHome);
    ASSERT_EQ(f.rects.size(), 1u);
    // The strip is 144 high and his box 96, so the box begins at 48 and his body at 48 + 19.2 =
    // 67.2; the origin adds 56. Qt compares the coordinates of rectangles and points with a small
    // tolerance, so rounding in these sums does no harm.
    EXPECT_EQ(f.rects.back(), QRectF(kRunnerHome - 20.16, 67.2 + 56, 40.32, 72));
    f.frames(40);
    EXPECT_EQ(f.model.emotionNow(), MascotEmotion::none) << "the happy start lasts 4 s";
}

TEST(MascotRunnerModelTest, TellsWhenHeSetsOffAndWhereHeComesToStand) {
    // Where he stands from his first frame; tapped above the dock he runs to
    // the nearer end, waits there, and comes home; in place he says nothing.
    RunnerFixture f;
    f.frames(1);
    f.model.tap();
    f.frames(300);
    // The lines are rounded to whole points: a left edge of 800.1 - 20.16 = 779.94 reads 780, and
    // a top of 123.2 reads 123. From home the right end is the nearer one, about 200 points away
    // against 800.
    EXPECT_EQ(f.log, (std::vector<std::string>{
                         "he stands still: body (780,123) 40x72 in the window",
                         "he sets off along the strip",
                         "he stands still: body (937,123) 40x72 in the window",
                         "he sets off along the strip",
                         "he stands still: body (780,123) 40x72 in the window",
                     }));
    EXPECT_EQ(f.rects.back(), QRectF(kRunnerHome - 20.16, 67.2 + 56, 40.32, 72));
}

// Each row taps half a second apart, so the taps count as one burst, and checks the mood the last
// one called for. The time of 0.5 s after the last tap shows that every tap starts its mood
// afresh, even when the mood is the same as before.
TEST(MascotRunnerModelTest, ClickBurstsCallForTheirMoods) {
    struct BurstCase {
        int taps;
        MascotEmotion mood;
        double lasts;
    };
    const BurstCase cases[] = {{1, MascotEmotion::surprised, 1.6},
                               {2, MascotEmotion::surprised, 1.6},
                               {3, MascotEmotion::shy, 3.5},
                               {4, MascotEmotion::shy, 3.5},
                               {5, MascotEmotion::love, 3.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taps);
        RunnerFixture f;
        for (int i = 0; i < c.taps; ++i) {
            f.model.tap();
            f.frames(5);
        }
        EXPECT_EQ(f.taps.back(), c.taps);
        EXPECT_EQ(f.model.emotionNow(), c.mood);
        EXPECT_NEAR(f.model.emotionTime(), 0.5, 1e-9);
        // Half a second has already passed, so this ends one frame beyond the mood's length: for
        // 1.6 s it is 12 more frames, 0.5 + 1.2 = 1.7 s.
        f.frames(int(c.lasts * 10) - 4);
        EXPECT_NE(f.model.emotionNow(), c.mood);
    }
}

// The gaps of 5.9 and 6.1 s lie on either side of the limit. The first still adds to the burst,
// the second begins again at 1.
TEST(MascotRunnerModelTest, ClicksSixSecondsApartStartANewBurst) {
    RunnerFixture f;
    f.model.tap();
    f.frames(59);
    f.model.tap();
    f.frames(61);
    f.model.tap();
    EXPECT_EQ(f.taps, (std::vector<int>{1, 2, 1}));
}

TEST(MascotRunnerModelTest, AlongTheBottomAClickRunsToTheSideAndMoreClicksGiggle) {
    RunnerFixture f;
    f.model.tap();
    EXPECT_EQ(f.model.motion().shownState(), MascotState::runAway);
    EXPECT_TRUE(f.model.motion().directed());
    EXPECT_EQ(f.model.actor().state(), MascotState::runAway);
    // Two more taps with no frame between them make a burst of three. The giggle is laid over the
    // run: the motion keeps its own state, and the actor goes back to that once the giggle is
    // over, here after 0.5 + 1.2 = 1.7 s.
    f.model.tap();
    f.model.tap();
    EXPECT_EQ(f.model.actor().state(), MascotState::giggle);
    f.frames(5);
    EXPECT_EQ(f.model.actor().state(), MascotState::giggle) << "a giggle plays 1.6 s before the motion's state";
    f.frames(12);
    EXPECT_EQ(f.model.actor().state(), f.model.motion().shownState());
}

TEST(MascotRunnerModelTest, AtAHomeSpotAClickReactsWithADrawnReaction) {
    struct ReactionCase {
        double draw;
        MascotState shown;
    };
    for (const auto& c : {ReactionCase{0.1, MascotState::giggle}, ReactionCase{0.5, MascotState::spin},
                          ReactionCase{0.9, MascotState::runAway}}) {
        // A roam of his own, 100 to 900 with home at 500, and aboveDock off: this is the home spot
        // case, where the reaction to a single click is drawn instead of being the run to the
        // side.
        RunnerFixture f({.motion = {.roam = BuddyRoam{100, 900, 500}}, .aboveDock = false});
        f.random.add({c.draw});
        f.model.tap();
        EXPECT_EQ(f.model.actor().state(), c.shown) << c.draw;
    }
}

TEST(MascotRunnerModelTest, APressThatStaysWithinFourPointsIsAClick) {
    RunnerFixture f;
    f.model.press(f.body(), true);
    // The distance is measured in a straight line: 3 across and 2.6 down are 3.97 points, just
    // under the limit of 4. The speed given at the release makes no difference to a click.
    f.model.move(f.body(3, 2.6));
    f.model.release(f.body(3, 2.6), QPointF(50, 0));
    EXPECT_EQ(f.taps, std::vector<int>{1});
    // No frame has run, so there is no line about where he stands and the press is the first
    // entry. It gives the strip point first and the window point in the inner brackets, 56 further
    // down.
    ASSERT_EQ(f.log.size(), 2u);
    EXPECT_EQ(f.log[0], "press on him at (800,103) (view (800,159)), body (780,67) 40x72");
    EXPECT_EQ(f.log[1], "click on him: run away");
    EXPECT_TRUE(f.pickUps.empty());
}

// Once a press has gone past the limit it stays a drag, even if it comes back. The first move is
// 4.03 points, the second returns to 3, and the release still counts no tap. A refused pick-up, as
// under reduced motion, does not turn back into a click either.
TEST(MascotRunnerModelTest, APressThatMovesFurtherIsNeverAClick) {
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        RunnerFixture f({}, reduceMotion);
        f.model.press(f.body(), true);
        f.model.move(f.body(4, 0.5));
        f.model.move(f.body(-3, 0));
        f.model.release(f.body(-3, 0), {});
        EXPECT_TRUE(f.taps.empty());
        EXPECT_NE(f.log[1].find(reduceMotion ? "pick-up refused" : "picked up"), std::string::npos) << f.log[1];
    }
}

TEST(MascotRunnerModelTest, PickUpLiftsHimAndStopsWanderingAndReports) {
    RunnerFixture f;
    f.frames(1);
    f.model.press(f.body(), true);
    // Five points up from the middle of his body at 103.2 gives 98.2 in the strip and 154.2 in the
    // window, the point that is logged and reported. The move that picks him up goes to onPickUp
    // and not to onDragMove, which is why moves holds one entry after the next move.
    f.model.move(f.body(0, -5));
    ASSERT_EQ(f.log.size(), 3u);  // where he stands, the press, the pick-up
    EXPECT_EQ(f.log[2], "picked up after 5.0 pt at (800,154)");
    ASSERT_EQ(f.pickUps.size(), 1u);
    EXPECT_EQ(f.pickUps[0], QPointF(800.1, 98.2 + 56));
    EXPECT_TRUE(f.model.lifted());
    EXPECT_TRUE(f.model.carrying());
    EXPECT_EQ(f.model.actor().state(), MascotState::dangle);
    EXPECT_EQ(f.model.actor().blend(), 1) << "no cross-fade into dangling";
    EXPECT_EQ(f.model.emotionNow(), MascotEmotion::scared);
    // The start of the lift is his ground point, not the pointer: his body's top at 67.2 plus its
    // height of 72 is 139.2.
    EXPECT_EQ(f.model.liftStart(), QPointF(kRunnerHome, 139.2));

    f.model.move(f.body(40, -30));
    ASSERT_EQ(f.moves.size(), 1u);
    EXPECT_EQ(f.moves[0], f.body(40, -30).window);
    const std::size_t reported = f.rects.size();
    // Three seconds in the air: his place along the strip is frozen and no rectangle is sent,
    // while the dangling pose still gets its time.
    f.frames(30);
    EXPECT_EQ(f.rects.size(), reported) << "no rectangle while lifted";
    EXPECT_DOUBLE_EQ(*f.model.motion().x(), kRunnerHome);
    EXPECT_NEAR(f.model.actor().stateTime(), 3, 1e-9) << "the actor keeps playing";
}

TEST(MascotRunnerModelTest, PickUpIsRefusedWhileHeIsAwayOrStill) {
    {
        RunnerFixture f;
        f.model.press(f.body(), true);
        // He leaves between the press and the move. Whether he can be lifted is decided when the
        // pointer passes the limit, not when it goes down.
        f.buddy.toStage();
        f.model.move(f.body(10, 0));
        EXPECT_EQ(f.log.back(), "pick-up refused: he is away (stage)");
        EXPECT_FALSE(f.model.lifted());
    }
    {
        RunnerFixture f({}, true);
        f.model.press(f.body(), true);
        f.model.move(f.body(10, 0));
        EXPECT_EQ(f.log.back(), "pick-up refused: Reduce Motion is on");
        EXPECT_FALSE(f.model.lifted());
        EXPECT_TRUE(f.pickUps.empty());
    }
}

// Nobody calls startDrag here, so he is still lifted when the pointer lets go, and the model
// itself puts him down under the pointer at x = 650. He then walks the 150.1 points home, while
// the buddy's place remains the strip throughout.
TEST(MascotRunnerModelTest, AReleaseNoOverlayTookPutsHimDownToWalkHome) {
    RunnerFixture f;
    f.model.press(f.body(), true);
    f.model.move(f.at(600, 60));
    f.model.move(f.at(650, 70));
    f.model.release(f.at(650, 70), QPointF(120.4, -33.6));
    EXPECT_EQ(f.log.back(), "let go at (650,126), velocity (120,-34) (no overlay took him: put down in the strip)");
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.ends[0].first, QPointF(650, 126));
    EXPECT_EQ(f.ends[0].second, QPointF(120.4, -33.6));
    EXPECT_FALSE(f.model.lifted());
    EXPECT_DOUBLE_EQ(*f.model.motion().x(), 650);
    EXPECT_TRUE(f.model.motion().homing());
    EXPECT_EQ(f.model.actor().state(), MascotState::walk);
    // The count of 200 frames, 20 s, keeps the test from hanging if he should not arrive; the
    // check of his place below then fails instead.
    for (int i = 0; i < 200 && f.model.motion().directed(); ++i) f.frames(1);
    EXPECT_DOUBLE_EQ(*f.model.motion().x(), kRunnerHome);
    EXPECT_EQ(f.buddy.place(), BuddyPlace::strip);
    EXPECT_TRUE(f.buddy.history().empty()) << "the place never left the strip";
}

TEST(MascotRunnerModelTest, ACarryTheOverlayTookEndsWithoutPuttingHimDown) {
    RunnerFixture f;
    f.model.press(f.body(), true);
    f.model.move(f.body(0, -20));
    // Stands for an overlay taking him over. The change of place ends the lift, but the carry goes
    // on, because the pointer went down in the strip and its moves and release still arrive here.
    f.buddy.startDrag(nullptr);
    EXPECT_FALSE(f.model.lifted());
    EXPECT_TRUE(f.model.carrying());
    f.model.move(f.body(10, -30));
    EXPECT_EQ(f.moves.size(), 1u) << "the strip keeps forwarding the pointer";
    f.frames(1);
    EXPECT_EQ(f.rects.back(), QRectF()) << "hidden: the zero rectangle";
    f.model.release(f.body(10, -30), QPointF(0, 0));
    // Without the remark about being put down in the strip, which is added when no overlay took
    // him. The point is 800.1 + 10 and 103.2 - 30 + 56 = 129.2, rounded.
    EXPECT_EQ(f.log.back(), "let go at (810,129), velocity (0,0)");
    EXPECT_EQ(f.ends.size(), 1u);
    EXPECT_TRUE(f.taps.empty());
}

// A cancel brings no position and no speed, so the end is reported at the last point the pointer
// moved to, (700, 80) in the strip and 136 down in the window, with a velocity of zero. Cancelling
// a press that had not become a carry reports nothing and counts no tap.
TEST(MascotRunnerModelTest, ACancelledCarryEndsWithoutSpeedAndIsNoClick) {
    RunnerFixture f;
    f.model.press(f.body(), true);
    f.model.cancel(1);
    EXPECT_TRUE(f.taps.empty());
    f.model.press(f.body(), true);
    f.model.move(f.at(700, 80));
    f.model.cancel(1);
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.ends[0].first, QPointF(700, 136));
    EXPECT_EQ(f.ends[0].second, QPointF(0, 0));
    EXPECT_TRUE(f.taps.empty());
}

TEST(MascotRunnerModelTest, OnlyAPrimaryPressOnHisBodyStartsAPress) {
    RunnerFixture f;
    f.model.press(f.at(100, 100), true);
    EXPECT_FALSE(f.model.pressActive()) << "off his body";
    f.model.press(f.body(), false);
    EXPECT_FALSE(f.model.pressActive()) << "not the primary button alone";
    f.model.press(f.body(), true);
    // While one pointer is down, the press, the move and the release of another id are passed
    // over. The move of 30 points would otherwise have lifted him, and the first pointer still
    // completes its click.
    f.model.press(f.body(0, 0, 2), true);
    f.model.move(f.body(30, 0, 2));
    f.model.release(f.body(30, 0, 2), {});
    EXPECT_FALSE(f.model.lifted()) << "a second pointer is ignored";
    EXPECT_TRUE(f.taps.empty());
    f.model.release(f.body(), {});
    EXPECT_EQ(f.taps, std::vector<int>{1});
}

TEST(MascotRunnerModelTest, ASecondaryClickOnHisBodyOpensTheMenuWhileHeIsHere) {
    RunnerFixture f;
    // This point is off his body and opens nothing; the next one is on it. Once he is on the stage
    // the same spot in the strip no longer counts as him.
    f.model.secondaryClick(QPointF(100, 100));
    f.model.secondaryClick(f.body().local);
    EXPECT_EQ(f.menus, 1);
    f.buddy.toStage();
    f.model.secondaryClick(f.body().local);
    EXPECT_EQ(f.menus, 1);
}

TEST(MascotRunnerModelTest, TheNinthStickyNoteRemovesTheOldest) {
    RunnerFixture f;
    for (int i = 0; i < 9; ++i) {
        // The draw tilts the note by (draw - 0.5) * 0.3. The first draw of 0.5 gives no tilt, the
        // second 0.05 * 0.3 = 0.015; finding that second tilt at the front proves that the oldest
        // note went and not another.
        f.random.add({0.5 + 0.05 * i});
        f.model.actor().onEvent(MascotEvent::stickyNoteSlapped);
    }
    const auto& notes = f.model.notes();
    ASSERT_EQ(notes.size(), 8u);
    EXPECT_EQ(notes.front().text, QStringLiteral("Hi!")) << "the first note is gone";
    EXPECT_EQ(notes.back().text, QStringLiteral("You got this!"));
    EXPECT_NEAR(notes.front().rotation, 0.05 * 0.3, 1e-12);
    // Notes are placed from his ground point, 4.8 above the bottom of the strip: 24.96 to the
    // right of it and 48.48 above it.
    EXPECT_DOUBLE_EQ(notes.front().x, kRunnerHome + 24.96);
    EXPECT_DOUBLE_EQ(notes.front().y, 144 - 4.8 - 48.48);
}

TEST(MascotRunnerModelTest, NotesFadeAfterFourSecondsAndReduceMotionClearsThem) {
    RunnerFixture f;
    f.model.actor().onEvent(MascotEvent::stickyNoteSlapped);
    // 3.9 s keeps the note and 4.1 s has dropped it. Notes age with the frames, so turning reduced
    // motion on has to clear them at once, as the ticker no longer would.
    f.frames(39);
    EXPECT_EQ(f.model.notes().size(), 1u);
    f.frames(2);
    EXPECT_TRUE(f.model.notes().empty());
    f.model.actor().onEvent(MascotEvent::stickyNoteSlapped);
    f.model.setReduceMotion(true);
    EXPECT_TRUE(f.model.notes().empty());
}

TEST(MascotRunnerModelTest, AStickyNoteActSlapsANoteAtItsCue) {
    RunnerFixture f({.motion = {.mischiefSeconds = 3, .jitter = 0}});
    // The decision: r1 = 0.2 acts, homeward, the second act in place.
    f.random.add({0.5, 0.2, 0.5, 0.9, 0.5});
    // Without jitter the decision falls at 3 s, 30 frames on. The cue comes 0.55 s into the act,
    // so six more frames are enough to pass it.
    f.frames(30);
    ASSERT_EQ(f.model.actor().state(), MascotState::stickyNote);
    f.frames(6);
    ASSERT_EQ(f.model.notes().size(), 1u);
    EXPECT_EQ(f.model.notes()[0].text, QStringLiteral("Don't forget!"));
}

TEST(MascotRunnerModelTest, AfterThreeMinutesAloneHeIsBoredForTwentyFiveSeconds) {
    // A long mischiefSeconds keeps his own acts out of the three minutes. The loop gives up after
    // 300 s, so a mood that never comes fails the test instead of hanging it.
    RunnerFixture f({.motion = {.mischiefSeconds = 600}});
    int frames = 0;
    while (f.model.emotionNow() != MascotEmotion::bored && frames < 3000) {
        f.frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * 0.1, 180, 0.1 + 1e-9);
    EXPECT_NEAR(f.model.emotionTime(), 0.1, 1e-9) << "felt before the frame's step";
    EXPECT_EQ(f.model.idleTime(), 0);
    // The mood is already 0.1 s old, so 249 frames bring it to 25.0 s, still bored, and two more
    // take it past the end. The idle time was set back to 0 when the boredom began.
    f.frames(249);
    EXPECT_EQ(f.model.emotionNow(), MascotEmotion::bored);
    f.frames(2);
    EXPECT_EQ(f.model.emotionNow(), MascotEmotion::none);
}

// Standing in his idle pose he only breathes and blinks: fewer frames show
// the same. Anything else that moves, or is about to, takes every frame.
TEST(MascotRunnerModelTest, HeNeedsEveryFrameOnlyWhileSomethingBesidesHisBreathMoves) {
    // The interval is the time until the next frame he needs, so a larger one means fewer frames.
    // Comparing with at least kStandingFrame also accepts the longer kRestingFrame.
    const auto stands = [](const RunnerFixture& f) {
        return f.model.frameInterval() >= MascotRunnerModel::kStandingFrame;
    };
    const auto standing = [&stands](RunnerFixture& f) {
        // 4.5 s outlasts the happy start of 4 s, which by itself asks for every frame.
        f.frames(45);
        return stands(f);
    };
    {
        RunnerFixture f({.motion = {.mischiefSeconds = 600}});
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kMovingFrame) << "the happy start";
        EXPECT_TRUE(standing(f));
        f.model.tap();
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kMovingFrame) << "runs to the side";
    }
    {
        RunnerFixture f({.motion = {.mischiefSeconds = 600}});
        ASSERT_TRUE(standing(f));
        f.model.actor().onEvent(MascotEvent::stickyNoteSlapped);
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kMovingFrame) << "a note pops in";
        // The note's life in steps: popped in after 0.2 s, fading at 3.3 s and gone by 4.1 s.
        f.frames(2);
        EXPECT_TRUE(stands(f)) << "the note stands still";
        f.frames(31);
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kWalkingFrame) << "the note fades out";
        f.frames(8);
        EXPECT_TRUE(f.model.notes().empty());
        EXPECT_TRUE(stands(f)) << "the note gone";
        f.model.feel(MascotEmotion::love, 2);
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kMovingFrame) << "a mood";
        f.frames(21);
        // setInputs replaces the whole set, so a field left out goes back to its default. That is
        // why mischiefSeconds is given again when the pose is let go.
        f.model.setInputs({.holdState = MascotState::listen});
        f.frames(1);
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kMovingFrame) << "a held pose";
        f.model.setInputs({.motion = {.mischiefSeconds = 600}});
        f.frames(1);
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kMovingFrame) << "the cross-fade out of it";
        f.frames(3);
        EXPECT_TRUE(stands(f));
        f.model.press(f.body(), true);
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kMovingFrame) << "a press that may lift him";
        f.model.release(f.body(), {});
        f.frames(45);
        f.buddy.toStage();
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kRestingFrame) << "away, nothing is drawn";
    }
    {
        RunnerFixture f({.motion = {.mischiefSeconds = 5, .jitter = 0}});
        // The decision at 5 s, the happy start over: 0.5 walks.
        f.frames(51);
        ASSERT_EQ(f.model.motion().gait(), BuddyGait::walk);
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kWalkingFrame) << "the cross-fade into the walk";
        f.frames(3);
        ASSERT_EQ(f.model.motion().gait(), BuddyGait::walk);
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kWalkingFrame) << "walking";
        for (int i = 0; i < 200 && f.model.motion().gait() == BuddyGait::walk; ++i) f.frames(1);
        ASSERT_EQ(f.model.motion().gait(), BuddyGait::idle);
        EXPECT_EQ(f.model.frameInterval(), MascotRunnerModel::kWalkingFrame) << "coming to stand";
        f.frames(20);
        EXPECT_TRUE(stands(f));
    }
}

// Given frames as often as he asks while he stands, he is drawn in every
// blink with his eyes shut and in every turn of his head or face, and rests
// between them.
TEST(MascotRunnerModelTest, StandingHeIsDrawnInEveryBlinkAndTurn) {
    RunnerFixture f({.motion = {.mischiefSeconds = 600}});
    f.frames(45);
    std::vector<double> drawn;
    int resting = 0;
    while (f.model.actor().clock() < 120) {
        const auto interval = f.model.frameInterval();
        ASSERT_GE(interval, MascotRunnerModel::kStandingFrame);
        resting += interval == MascotRunnerModel::kRestingFrame;
        // Each step is as long as the model just asked for, as a ticker that obeys it would give.
        // What falls between two such steps is not drawn, and that is what the scan below looks
        // for. The run ends at 120 s, before the boredom at 180 s could change the mood.
        f.model.frame(std::chrono::duration<double>(interval).count());
        drawn.push_back(f.model.actor().clock());
    }
    const auto drawnWithin = [&drawn](double from, double to) {
        return std::any_of(drawn.begin(), drawn.end(), [&](double t) { return t >= from && t <= to; });
    };
    int blinks = 0, turns = 0;
    // Looks through the timeline in steps of 5 ms, much finer than the frames, for the moment a
    // blink or a turn begins. It stops a second before the last frame, so that what begins late
    // still has frames after it to be found in.
    for (double t = drawn.front(); t < drawn.back() - 1; t += 0.005) {
        // The eyes are drawn shut above 0.35: each such stretch got a frame.
        if (buddy::blinkAt(t) > 0.35 && buddy::blinkAt(t - 0.005) <= 0.35) {
            double end = t;
            while (buddy::blinkAt(end) > 0.35) end += 0.005;
            EXPECT_TRUE(drawnWithin(t, end)) << "the blink at " << t;
            ++blinks;
        }
        const double strength = buddy::idleBeat(t).strength;
        if (strength > 0 && buddy::idleBeat(t - 0.005).strength == 0) {
            EXPECT_TRUE(drawnWithin(t, t + 0.3)) << "the turn at " << t;
            ++turns;
        }
    }
    // These floors keep the test honest: with no blink or turn found, the checks in the loop would
    // not have run at all.
    EXPECT_GT(blinks, 30);
    EXPECT_GT(turns, 10);
    EXPECT_GT(resting, int(drawn.size()) / 3) << "he rests between them";
}

// Asleep, or bored while left alone, he only sways, breathes, yawns and lets
// his "z"s float up: a few frames a second show it, more often only through a
// yawn or a turn of his head.
TEST(MascotRunnerModelTest, AsleepOrBoredHeIsDrawnAFewTimesASecondAndInEveryYawnAndTurn) {
    // The yawns and the blinks the bored buddy shows take more frames.
    const struct {
        MascotEmotion mood;
        double mostFramesASecond;
    } cases[] = {{MascotEmotion::sleepy, 6}, {MascotEmotion::bored, 12}};
    for (const auto& [mood, mostFramesASecond] : cases) {
        const std::string name = buddy::toString(mood).toStdString();
        // baseEmotion is the mood he falls back to when no other is running, so it shows once the
        // happy start is over.
        RunnerFixture f({.motion = {.mischiefSeconds = 600}, .baseEmotion = mood});
        f.frames(45);
        ASSERT_EQ(f.model.emotionNow(), mood);
        struct Drawn {
            double clock;
            double emotionTime;
            std::chrono::milliseconds interval;
        };
        std::vector<Drawn> drawn;
        const double from = f.model.actor().clock();
        while (f.model.actor().clock() < from + 120) {
            const auto interval = f.model.frameInterval();
            ASSERT_GE(interval, MascotRunnerModel::kStandingFrame) << name;
            drawn.push_back({f.model.actor().clock(), f.model.emotionTime(), interval});
            f.model.frame(std::chrono::duration<double>(interval).count());
        }
        EXPECT_LT(double(drawn.size()) / 120, mostFramesASecond) << name;
        // Counts the part of a look to the side in which the head is moving. At a strength of 1 it
        // is held still, and a long interval is allowed again.
        const auto turning = [](double clock) {
            const buddy::IdleBeatAt beat = buddy::idleBeat(clock);
            return (beat.beat == buddy::IdleBeat::lookLeft || beat.beat == buddy::IdleBeat::lookRight) &&
                   beat.strength > 0 && beat.strength < 1;
        };
        const auto yawning = [mood](double emotionTime) {
            return mood == MascotEmotion::bored && buddy::yawn(emotionTime) > 0;
        };
        // Every turn and yawn is drawn from its start, every 66 ms.
        const double late = std::chrono::duration<double>(MascotRunnerModel::kStandingFrame).count();
        int turns = 0, yawns = 0;
        for (std::size_t i = 0; i + 1 < drawn.size(); ++i) {
            // While a turn or a yawn is under way, the next frame must be asked for at exactly the
            // standing rate.
            if (turning(drawn[i].clock) || yawning(drawn[i].emotionTime)) {
                EXPECT_EQ(drawn[i].interval, MascotRunnerModel::kStandingFrame) << name << " at " << drawn[i].clock;
            }
            const double gap = drawn[i + 1].clock - drawn[i].clock;
            // Searches the gap after a drawn frame for a turn or a yawn that begins unseen in it.
            // What is left of the gap, gap - t, is how late it is first drawn, and that may be at
            // most one standing frame. The extra 0.001 lets the search reach the end of the gap
            // despite rounding.
            for (double t = 0.005; t < gap + 0.001; t += 0.005) {
                if (turning(drawn[i].clock + t) && !turning(drawn[i].clock + t - 0.005)) {
                    EXPECT_LE(gap - t, late) << name << ": the turn at " << drawn[i].clock + t;
                    ++turns;
                }
                if (yawning(drawn[i].emotionTime + t) && !yawning(drawn[i].emotionTime + t - 0.005)) {
                    EXPECT_LE(gap - t, late) << name << ": the yawn at " << drawn[i].clock + t;
                    ++yawns;
                }
            }
        }
        EXPECT_GT(turns, 5) << name;
        // One line for both moods: more than 20 yawns when bored, and not so many when sleepy.
        EXPECT_EQ(yawns > 20, mood == MascotEmotion::bored) << name;
    }
}

TEST(MascotRunnerModelTest, HeldPosesStopTheWanderingAndListenSkipsItsStartAfterAnotherPose) {
    RunnerFixture f;
    f.model.setInputs({.holdState = MascotState::think});
    f.frames(3);
    EXPECT_EQ(f.model.actor().state(), MascotState::think);
    EXPECT_EQ(f.model.heldState(), MascotState::think);
    f.model.setInputs({.holdState = MascotState::listen});
    f.frames(1);
    // Coming from another pose, listen begins at 0.7 s, and the frame adds 0.1. The fresh runner
    // below has held nothing before, so it plays listen from 0 and is at 0.1 after one frame.
    EXPECT_NEAR(f.model.actor().stateTime(), 0.8, 1e-9) << "started 0.7 s in";
    f.model.tap();
    EXPECT_EQ(f.model.emotionNow(), MascotEmotion::surprised);
    EXPECT_EQ(f.model.actor().state(), MascotState::listen) << "a click does not break a held pose";
    f.model.setInputs({});
    f.frames(1);
    EXPECT_FALSE(f.model.heldState());
    EXPECT_EQ(f.model.actor().state(), f.model.motion().shownState());

    RunnerFixture fresh;
    fresh.model.setInputs({.holdState = MascotState::listen});
    fresh.frames(1);
    EXPECT_NEAR(fresh.model.actor().stateTime(), 0.1, 1e-9) << "from the start";
}

// The pose to hold is set from the start, yet the way home comes first: he would stand and listen
// instead of coming back if it were obeyed here.
TEST(MascotRunnerModelTest, HeHoldsNoPoseWhileReturning) {
    RunnerFixture f({.holdState = MascotState::listen});
    f.buddy.toStage();
    f.buddy.returnToStrip(false, 500.0);
    f.frames(1);
    EXPECT_FALSE(f.model.heldState());
    EXPECT_TRUE(f.model.motion().homing());
}

TEST(MascotRunnerModelTest, ReturningEntersFromTheGivenPlaceOrAnEdge) {
    struct EntryCase {
        const char* name;
        bool fromLeft;
        std::optional<double> x;
        double entry;
        BuddyGait gait;
    };
    // From an edge he begins 46.08 points outside the strip, so his body, 20.16 to each side, is
    // still out of sight: on the right its near side is at 1025.92. A given place wins over the
    // side, as the last row shows with fromLeft set, and from there he walks instead of running.
    const EntryCase cases[] = {
        {"from the right edge", false, std::nullopt, kRunnerWidth + 46.08, BuddyGait::run},
        {"from the left edge", true, std::nullopt, -46.08, BuddyGait::run},
        {"at a given place", true, 600, 600, BuddyGait::walk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerFixture f;
        f.buddy.toStage();
        f.buddy.returnToStrip(c.fromLeft, c.x);
        EXPECT_DOUBLE_EQ(*f.model.motion().x(), c.entry);
        EXPECT_EQ(f.model.motion().gait(), c.gait);
        EXPECT_EQ(f.model.actor().blend(), 1) << "no cross-fade";
        for (int i = 0; i < 300 && f.buddy.place() == BuddyPlace::returning; ++i) f.frames(1);
        EXPECT_EQ(f.buddy.place(), BuddyPlace::strip);
        EXPECT_DOUBLE_EQ(*f.buddy.stripX(), kRunnerHome);
    }
}

// With reduced motion the ticker stands still, so no frame ever brought him
// home: after the first delivery the place stayed returning for good.
TEST(MascotRunnerModelTest, UnderReducedMotionAReturnArrivesHomeOnceTheNotificationIsOver) {
    RunnerFixture f({}, true);
    EXPECT_FALSE(f.model.ticking());
    EXPECT_EQ(f.model.actor().state(), MascotState::staticPose);
    f.buddy.toStage();
    // Connected after the model's own relay, so this is called later for the same change. If the
    // model went home inside the notification, both entries would read strip; returning followed
    // by strip shows that it waited.
    std::vector<BuddyPlace> seen;
    QObject::connect(&f.buddy, &ActiveBuddy::changed, [&] { seen.push_back(f.buddy.place()); });
    f.buddy.returnToStrip(true);
    EXPECT_EQ(f.buddy.place(), BuddyPlace::returning) << "not inside the notification";
    EXPECT_TRUE(f.model.hasDeferredWork());
    // The step the owner has to take after the notification whenever hasDeferredWork says so. It
    // puts him at home at once, without a walk, and sets the place back to strip.
    f.model.runDeferredWork();
    EXPECT_EQ(f.buddy.place(), BuddyPlace::strip);
    EXPECT_EQ(seen, (std::vector<BuddyPlace>{BuddyPlace::returning, BuddyPlace::strip}));
    EXPECT_DOUBLE_EQ(*f.model.motion().x(), kRunnerHome);
    EXPECT_DOUBLE_EQ(*f.buddy.stripX(), kRunnerHome);
    EXPECT_FALSE(f.model.motion().directed());
    EXPECT_EQ(f.model.actor().state(), MascotState::staticPose);
    EXPECT_FALSE(f.model.hasDeferredWork());
}

TEST(MascotRunnerModelTest, UnderReducedMotionAClickStillCountsButNothingMoves) {
    RunnerFixture f({}, true);
    f.model.tap();
    EXPECT_EQ(f.taps, std::vector<int>{1});
    EXPECT_EQ(f.model.emotionNow(), MascotEmotion::surprised);
    // The same tap that sends him to the side in the strip above the dock leaves him standing
    // here; the count and the mood are all that change.
    EXPECT_EQ(f.model.motion().gait(), BuddyGait::idle);
    EXPECT_FALSE(f.model.motion().directed());
    f.model.setReduceMotion(false);
    EXPECT_EQ(f.model.actor().state(), MascotState::idle);
    EXPECT_TRUE(f.model.ticking());
}

TEST(MascotRunnerModelTest, ANewRoamSendsHimToItsHome) {
    RunnerFixture f;
    f.frames(1);
    f.model.setInputs({.motion = {.roam = BuddyRoam{100, 400, 300}}, .aboveDock = false});
    // He is put at the new home, the third number of the roam, without walking there. The buddy's
    // stripX follows with the next frame, which is why that is checked after one.
    EXPECT_DOUBLE_EQ(*f.model.motion().x(), 300);
    f.frames(1);
    EXPECT_DOUBLE_EQ(*f.buddy.stripX(), 300);
    EXPECT_FALSE(f.model.motion().directed());
}

}  // namespace
}  // namespace zivo::buddy_stage

/*
 * Checks the strip's view as a whole: which of intro, runner or nothing it shows for the settings,
 * and what it passes on to the host, the speaker, the overlay and the voice presence. Time moves
 * by hand in two separate ways: h.advance() drives the timers, such as the intro's ticks and the
 * bedtime check, while tickers.last()->frame() drives the animation. Settings are mostly written
 * before make(), so that the view starts with them, and h.pump() lets pending work finish before a
 * check.
 */
#include "app/strip/buddy_strip_view.h"

#include "app/assistant/buddy_presence_link.h"
#include "app/assistant/zivo_voice_snapshot.h"
#include "app/delivery/testing/delivery_harness.h"
#include "app/delivery/testing/transcript_lines.h"
#include "app/delivery/views/strip_land_line.h"
#include "testing/qt/qt_test_support.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zivo::strip {
namespace {

using namespace std::chrono_literals;
using delivery::testing::at;
using delivery::testing::DeliveryHarness;
using delivery::testing::only;
using delivery::testing::valuesOf;

// The strip view on the delivery harness, shown offscreen, its timers on the
// harness' fake clock and its tickers stepped by hand.
class BuddyStripViewTest : public ::testing::Test {
protected:
    // Waits for the write and then pumps, so a view that already exists has reacted when this
    // returns.
    void settings(const BuddySettings::Changes& changes) {
        zivo::testing::runTask(
            h.store().settings().update([&](const BuddySettings& s) { return s.copyWith(changes); }));
        h.pump();
    }
    // Shown at once, or left for show() as a panel shows it later.
    void make(bool shown = true) {
        h.start();
        view = std::make_unique<BuddyStripView>(
            BuddyStripView::Services{.controller = h.controller(),
                                     .buddy = h.buddy(),
                                     .bridge = h.bridge(),
                                     .speaker = h.speaker(),
                                     .store = h.store(),
                                     .tickers = tickers,
                                     .timers = h.timers(),
                                     .clock = h.store().clock(),
                                     .presence = buddy_stage::BuddyPresence::instance(),
                                     .random = [] { return 0.5; },
                                     .frameMs = [this] { return frameMs; },
                                     .landLine = landLine});
        view->resize(800, 144);
        if (shown) show();
    }
    void show() {
        view->show();
        h.pump();
    }
    // Empties the transcript as it reads, so spoken lines and other host calls recorded so far are
    // lost to later checks.
    std::vector<Json> hitRects() {
        std::vector<Json> out;
        for (const Json& line : only(h.take(), "host"))
            if (line["host"] == "setBuddyHitRect") out.push_back(line["args"]);
        return out;
    }

    // The members the view borrows come before it, so the view is destroyed first while they still
    // exist.
    DeliveryHarness h;
    zivo::testing::ManualFrameTickerProvider tickers;
    std::int64_t frameMs = 0;
    // The slot is shared between the test and the view, which lets the test look into it after the
    // view is gone.
    delivery::LandLineSlot landLine = std::make_shared<delivery::LandLine>();
    std::unique_ptr<BuddyStripView> view;
};

TEST_F(BuddyStripViewTest, TheIntroFillsIn36SecondsGreetsOnceAndIsSavedOnlyWhenItsRunEnds) {
    make();
    // No settings are written here, so the intro has not been seen yet and takes precedence over
    // the runner.
    ASSERT_EQ(view->shows(), BuddyStripView::Shows::intro);
    StripIntro& intro = *view->intro();
    // Showing the intro clears the host's rectangle once, since no runner is there to be hit.
    EXPECT_EQ(hitRects(), std::vector<Json>{Json::object()});
    EXPECT_EQ(intro.caption(), QStringLiteral("Tying my shoelaces…"));

    // 3540 ms are 59 ticks of 60 ms. Progress is then 59/60, and four times that rounds down to 3,
    // the sticky notes line.
    h.advance(3540ms);
    EXPECT_LT(intro.progress(), 1);
    EXPECT_EQ(intro.caption(), QStringLiteral("Finding sticky notes…"));
    EXPECT_TRUE(valuesOf(h.take(), "say").empty());
    // The 60th tick fills the bar, and the same tick switches the caption to the greeting.
    h.advance(60ms);
    EXPECT_EQ(intro.progress(), 1);
    EXPECT_TRUE(intro.greeted());
    EXPECT_EQ(intro.caption(), QStringLiteral("Hi! I'm Zivo, your reminder buddy!"));
    // Ten more seconds of timer time must not bring a second greeting; the single line checked
    // next shows that.
    h.advance(10s);
    EXPECT_EQ(valuesOf(h.take(), "say"), std::vector<std::string>{"Hi! I'm Zivo, your reminder buddy!"});
    EXPECT_FALSE(h.store().settings().value().hasSeenIntro());

    // The celebration and the run off the strip, frame by frame.
    for (int i = 0; i < 600 && view->shows() == BuddyStripView::Shows::intro; ++i) {
        // At 16 ms a frame, 600 rounds allow 9.6 s of animation; the loop ends earlier once the
        // intro is gone, and cannot hang if it never goes.
        tickers.last()->frame(16ms);
        QCoreApplication::processEvents();
        h.pump();
    }
    EXPECT_TRUE(h.store().settings().value().hasSeenIntro());
    EXPECT_EQ(view->shows(), BuddyStripView::Shows::runner);
}

TEST_F(BuddyStripViewTest, AHiddenRunnerShowsNothingAndLetsEveryClickThrough) {
    // The intro is marked as seen, so that the hidden runner alone decides what is shown.
    settings({.showRunner = false, .hasSeenIntro = true});
    make();
    EXPECT_EQ(view->shows(), BuddyStripView::Shows::nothing);
    EXPECT_EQ(view->runner(), nullptr);
    EXPECT_EQ(hitRects(), std::vector<Json>{Json::object()});

    // The view has to build its runner on the settings change, without being made again.
    settings({.showRunner = true});
    ASSERT_NE(view->runner(), nullptr);
    EXPECT_EQ(view->runner()->accessibleName(),
              QStringLiteral("Zivo running along the bottom of the screen. Click to play, or drag him to carry him."));
}

TEST_F(BuddyStripViewTest, SleepyAfterTheFirstFrameAtNightAndAwakeAtTheNextMinuteCheckInTheMorning) {
    settings({.hasSeenIntro = true});
    // One minute before the night ends, so a single minute check is enough to wake him.
    h.setNow(at("2026-06-01T05:59"));
    // Its panel shows the view a while after making it.
    make(false);
    h.pump();
    // Pumping alone does not bring bedtime before the view is shown; that takes the first frame
    // after show().
    EXPECT_FALSE(view->bedtime());
    show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->bedtime());
    EXPECT_EQ(view->runner()->model().inputs().baseEmotion, buddy::MascotEmotion::sleepy);
    // The check runs once a minute, so after 59 s he is still asleep, and the last second brings
    // both the check and 06:00.
    h.advance(59s);
    EXPECT_TRUE(view->bedtime());
    h.advance(1s);
    EXPECT_FALSE(view->bedtime());
    EXPECT_EQ(view->runner()->model().inputs().baseEmotion, buddy::MascotEmotion::none);
}

TEST_F(BuddyStripViewTest, TheRunnersRectanglesReachTheHostThinnedAndWidened) {
    settings({.hasSeenIntro = true});
    make();
    // Drops the calls made while the view was set up, so that only rectangles from the frames
    // below are counted.
    h.take();
    for (int i = 0; i < 4; ++i) {
        // The time stamp and the frame advance together, giving 20, 40, 60 and 80. If the
        // rectangle at 20 is sent, the next may go at 70 or later, so only the one at 80
        // qualifies.
        frameMs += 20;
        tickers.last()->frame(20ms);
        // The frame alone is not enough here: the view is painted at once so that the rectangle
        // belongs to this frame.
        view->repaint();
        QCoreApplication::processEvents();
    }
    h.pump();
    // Four frames 20 ms apart: at most one report per 50 ms.
    const std::vector<Json> rects = hitRects();
    ASSERT_FALSE(rects.empty());
    EXPECT_LE(rects.size(), 2u);
    // The margins make the sent rectangle taller than the character, whose own size is not fixed
    // by this test.
    EXPECT_GT(double(rects[0]["h"]), view->runner()->model().characterRect().height());
}

TEST_F(BuddyStripViewTest, LendsTheOverlayItsLandingLinesWhileItLives) {
    settings({.hasSeenIntro = true});
    make();
    ASSERT_TRUE(*landLine);
    // Calling the slot twice gives two different lines, so each call moves on in the landing list.
    EXPECT_EQ((*landLine)(), QStringLiteral("Ta-da! Nailed the landing!"));
    EXPECT_EQ((*landLine)(), QStringLiteral("Again! Again!"));
    view.reset();
    // The view has to empty the slot when it goes, or the overlay would call into a destroyed
    // view.
    EXPECT_FALSE(*landLine);
}

// The home window and the strip meet only in the process' one presence: the
// window's voice snapshot, told through its link, shows over the running buddy.
TEST_F(BuddyStripViewTest, TheHomeWindowsVoiceSnapshotReachesThePresenceOverTheRunner) {
    settings({.hasSeenIntro = true});
    make();
    buddy_stage::BuddyPresence& presence = buddy_stage::BuddyPresence::instance();
    assistant::BuddyPresenceLink link(presence);
    assistant::VoiceSnapshotInputs heard;
    heard.voiceOn = true;
    // The greeting at the start is what addresses him; the bubble checked below holds only the
    // request after it.
    heard.transcript = QStringLiteral("Hi Zivo, what time is it");
    link.update(assistant::zivoVoiceSnapshot(heard));

    EXPECT_EQ(presence.shownMood(), buddy_stage::PresenceMood::hearing);
    // The hearing mood arrives at the runner as the pose it holds, by way of the strip's setup.
    EXPECT_EQ(view->runner()->model().inputs().holdState, buddy::MascotState::hearing);
    // The layer over the runner starts fading in the bubble with the request.
    EXPECT_TRUE(view->presenceLayer()->ticking());
    ASSERT_TRUE(presence.bubble());
    EXPECT_EQ(presence.bubble()->text, QStringLiteral("what time is it"));

    // The process' presence outlives this test: back to idle.
    link.update(assistant::zivoVoiceSnapshot({}));
    link.settle();
    EXPECT_EQ(view->runner()->model().inputs().holdState, std::nullopt);
}

}  // namespace
}  // namespace zivo::strip

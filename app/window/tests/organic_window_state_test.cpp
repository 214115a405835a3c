/*
 * Drives the organic window's state through opening, voice changes, sizing and closing, with a
 * fake host and a clock moved by hand. A test usually mounts the state, answers the host's two
 * questions in order, then advances frames and compares the resulting frame with the calls the
 * shell logged. Whether the ticker still runs matters as much as the geometry, since it shows that
 * the state knows when nothing is left to animate.
 */
#include "app/window/organic_window_state.h"
#include "app/window/round_button_layout.h"
#include "app/window/tests/fake_window_shell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zivo::window {
namespace {

using testing::FakeTicker;
using testing::FakeWindowShell;

// A mounted frame on a 1100 x 760 canvas whose clock the test moves: each
// `advance` is one display frame that much later.
class OrganicWindowStateTest : public ::testing::Test {
protected:
    OrganicWindowStateTest() : state(shell, ticker, [this] { ++frames; }) {}

    // The order is fixed: the canvas request, and with it the offset callback, follows the answer
    // about the window. Each callback is moved out before it runs, so a new one stored during the
    // call is not lost. Passing nullopt as `offset` leaves that question open for the test to
    // answer later.
    void mountAndStart(std::optional<WindowInfo> info = std::nullopt, std::optional<QPointF> offset = QPointF()) {
        state.mount();
        state.setCanvasSize({1100, 760});
        state.start();
        ASSERT_TRUE(shell.pendingInfo);
        std::exchange(shell.pendingInfo, {})(info);
        ASSERT_TRUE(shell.pendingOffset);
        if (offset) std::exchange(shell.pendingOffset, {})(*offset);
    }
    // Needs a running ticker; a failed assertion leaves this helper but not the calling test. Zero
    // seconds is useful too: it runs a frame without moving time.
    void advance(double seconds) {
        ASSERT_TRUE(ticker.running());
        ticker.elapsed += seconds;
        state.tick(ticker.elapsed);
    }
    // Frames of 1/60 s until nothing moves (at most `limit` seconds).
    void settle(double limit = 5) {
        // The limit keeps an animation that goes on by itself, such as listening, from looping
        // forever, so tests that need rest check the ticker afterwards.
        for (double spent = 0; ticker.running() && spent < limit; spent += 1.0 / 60) advance(1.0 / 60);
    }

    FakeWindowShell shell;
    FakeTicker ticker;
    int frames = 0;
    // Declared last because it is built from the shell, the ticker and a callback that counts in
    // `frames`; those must exist before it and outlive it.
    OrganicWindowState state;
};

TEST_F(OrganicWindowStateTest, TheWorkedWindowFullyOpen) {
    mountAndStart();
    settle();
    EXPECT_FALSE(ticker.running());
    const OrganicZones& zones = state.frame().zones;
    // The centres are fixed fractions of the canvas: 489.5 is 0.445 of 1100, and 380 is half of
    // 760.
    EXPECT_NEAR(zones.workspaceRect.center().x(), 489.5, 1e-9);
    EXPECT_NEAR(zones.workspaceRect.center().y(), 380, 1e-9);
    EXPECT_NEAR(zones.workspaceRect.width(), 621.99, 0.01);
    EXPECT_NEAR(zones.workspaceRect.height(), 428.92, 0.01);
    EXPECT_NEAR(zones.orbRect.width(), 104.69, 0.01);
    EXPECT_NEAR(zones.orbRect.center().x(), 913, 1e-9);
    EXPECT_NEAR(zones.orbRect.center().y(), 182.4, 1e-9);
    // The ball's radius is half its square divided by 1.45: 104.69 / 2 / 1.45 is about 36.1.
    EXPECT_NEAR(zones.orbRect.width() / 2 / 1.45, 36.1, 0.01);
    EXPECT_NEAR(zones.buttonAnchor.x(), 918.5, 1e-9);
    EXPECT_NEAR(zones.buttonAnchor.y(), 577.6, 1e-9);
    for (const double opacity : {zones.orbOpacity, zones.buttonsOpacity, zones.workspaceOpacity}) EXPECT_EQ(opacity, 1);
    EXPECT_EQ(state.frame().geometry.points.size(), 180u);
    EXPECT_EQ(state.frame().edgeStrength, 1);
    EXPECT_FALSE(state.frame().corePath.isEmpty());
    // The last outline went out and was flushed when the ticker stopped.
    ASSERT_FALSE(shell.shapes.empty());
    EXPECT_EQ(shell.shapes.back(), state.frame().geometry.toPoints());
    EXPECT_EQ(shell.calls.back(), "flushShape");
    // With no window information the request falls back to the default size, and it is made once.
    EXPECT_EQ(shell.canvasRequests, std::vector<QSizeF>{QSizeF(1100, 760)});
}

TEST(OrganicWindowSizingTest, WorkspaceFollowsTheVisibleArea) {
    struct Case {
        std::optional<WindowInfo> info;
        QSizeF workspace;
    };
    // Each side loses 48 and is then capped at 1100 x 760, so 1000 x 700 gives 952 x 652. A
    // missing, zero or NaN size gives the default.
    const Case cases[] = {
        {WindowInfo{1000, 700}, {952, 652}},
        {WindowInfo{610, 470}, {562, 422}},
        {std::nullopt, {1100, 760}},
        {WindowInfo{3000, 2000}, {1100, 760}},
        {WindowInfo{0, 900}, {1100, 760}},
        {WindowInfo{NAN, 900}, {1100, 760}},
        // A screen smaller than the comfortable 560 x 420: the workspace fits
        // it (1280 x 720 at a scale of 2 is 640 x 360 points).
        {WindowInfo{640, 360}, {592, 312}},
        {WindowInfo{500, 400}, {452, 352}},
        {WindowInfo{700, 450}, {652, 402}},
    };
    for (const Case& c : cases) EXPECT_EQ(OrganicWindowState::workspaceSizeFor(c.info), c.workspace);
}

TEST_F(OrganicWindowStateTest, SizingAsksForTheWorkspaceOfTheScreen) {
    mountAndStart(WindowInfo{1000, 700});
    EXPECT_EQ(shell.canvasRequests, std::vector<QSizeF>{QSizeF(952, 652)});
    EXPECT_EQ(state.workspaceSize(), QSizeF(952, 652));
}

TEST_F(OrganicWindowStateTest, AnswersAfterDisposalAreIgnored) {
    state.mount();
    state.setCanvasSize({1100, 760});
    state.start();
    // Kept past disposal to play a host that answers late; the answer must neither ask for a
    // canvas nor start the ticker.
    auto answer = std::exchange(shell.pendingInfo, {});
    state.dispose();
    answer(WindowInfo{1000, 700});
    EXPECT_TRUE(shell.canvasRequests.empty());
    EXPECT_FALSE(ticker.running());
}

TEST_F(OrganicWindowStateTest, OpeningUnfoldsTheBodyFirst) {
    mountAndStart();
    // At an open value of zero there is no outline, and an empty outline is not sent to the host.
    EXPECT_TRUE(state.frame().geometry.isEmpty());
    EXPECT_TRUE(shell.shapes.empty());
    // Early in the unfolding the lobes are staggered: the first has grown, the third has not
    // begun, and the workspace is still fully transparent.
    advance(0.15);
    const auto lobes = state.unfoldedLobes();
    EXPECT_GT(lobes[0].rx, 0);
    EXPECT_EQ(lobes[2].rx, 0);
    EXPECT_FALSE(state.frame().geometry.isEmpty());
    EXPECT_EQ(shell.shapes.size(), 1u);
    EXPECT_EQ(state.frame().zones.workspaceOpacity, 0);
}

TEST_F(OrganicWindowStateTest, ReducedMotionShortensEveryAnimation) {
    EXPECT_DOUBLE_EQ(OrganicWindowState::durationSeconds(900, true), 0.075);
    // Reduced motion takes a twelfth of the time, cut to whole microseconds: 500 ms / 12 is
    // 41666.67 microseconds, so 0.041666 s.
    EXPECT_DOUBLE_EQ(OrganicWindowState::durationSeconds(500, true), 0.041666);
    EXPECT_DOUBLE_EQ(OrganicWindowState::durationSeconds(500, false), 0.5);

    state.setAppearance(false, true);
    mountAndStart();
    // Opening lasts 900 ms, reduced to 0.075 s, so these two steps stand just before its end and
    // on it.
    advance(0.074);
    EXPECT_LT(state.openValue(), 1);
    advance(0.001);
    EXPECT_EQ(state.openValue(), 1);

    // Neither swell nor wobble, and the ticker stops though the orb would move.
    for (const ZivoVoiceState voice : {ZivoVoiceState::listening, ZivoVoiceState::processing}) {
        state.setVoice({voice, 0.8, false});
        for (int i = 0; i < 120 && ticker.running(); ++i) advance(1.0 / 60);
        EXPECT_EQ(state.wobble(), 0);
        const auto lobes = state.unfoldedLobes();
        // Exact equality holds because nothing is added to the resting radius, 0.36 of the canvas
        // width, or 396.
        EXPECT_EQ(lobes[0].rx, 0.36 * 1100);
    }
    state.setVoice({ZivoVoiceState::speaking, 0, false});
    EXPECT_FALSE(ticker.running());

    state.close();
    // The 500 ms fold takes 0.041666 s here, which lies between 0.041 and 0.042.
    advance(0.041);
    EXPECT_FALSE(state.closed());
    advance(0.001);
    EXPECT_TRUE(state.closed());
}

TEST_F(OrganicWindowStateTest, ListeningSwellsAndWobblesUnlessOnStandby) {
    mountAndStart();
    settle();
    // The last field puts the voice on standby, which makes listening count as idle and leaves the
    // ticker stopped.
    state.setVoice({ZivoVoiceState::listening, 1.0, true});
    EXPECT_FALSE(ticker.running());
    EXPECT_EQ(state.frame().motionState, ZivoVoiceState::idle);

    state.setVoice({ZivoVoiceState::listening, 1.0, false});
    ASSERT_TRUE(ticker.running());
    // The level is smoothed over frames instead of jumping to 1, so a second of frames is given
    // for it to pass 0.99.
    for (int i = 0; i < 60; ++i) advance(1.0 / 60);
    EXPECT_GT(state.smoothedLevel(), 0.99);
    EXPECT_GT(state.wobble(), 0.02);
    EXPECT_EQ(state.frame().motionState, ZivoVoiceState::listening);
    EXPECT_GT(state.unfoldedLobes()[0].rx, 0.36 * 1100);
    // Still listening: the outline keeps moving and keeps going out.
    const std::size_t sent = shell.shapes.size();
    advance(1.0 / 60);
    EXPECT_EQ(shell.shapes.size(), sent + 1);
}

TEST_F(OrganicWindowStateTest, DoneFlashesAndFades) {
    mountAndStart();
    settle();
    state.setVoice({ZivoVoiceState::done, 0, false});
    ASSERT_TRUE(ticker.running());
    // A frame without elapsed time shows the flash at its peak, before any fading.
    advance(0);
    EXPECT_DOUBLE_EQ(state.frame().doneFlash, 1);
    EXPECT_DOUBLE_EQ(state.frame().flashGlow, 0.6);
    advance(0.4);
    // The value agrees with a squared fade over 0.8 s: (1 - 0.4 / 0.8)^2 = 0.25. The next step
    // ends at 0.81 s, past that length.
    EXPECT_NEAR(state.frame().doneFlash, 0.25, 1e-12);
    advance(0.41);
    EXPECT_EQ(state.frame().doneFlash, 0);
    EXPECT_FALSE(ticker.running());
}

TEST_F(OrganicWindowStateTest, FailurePulses) {
    mountAndStart();
    settle();
    state.setVoice({ZivoVoiceState::failed, 0, false});
    advance(0);
    EXPECT_DOUBLE_EQ(state.frame().failPulse, 1);
    advance(0.5);
    // Halfway through the one-second pulse, a decaying envelope of about 0.330 is multiplied by a
    // ripple of about 0.964, giving about 0.318.
    EXPECT_NEAR(state.frame().failPulse, std::pow(0.5, 1.6) * (0.6 + 0.4 * std::abs(std::cos(9.0))), 1e-12);
    advance(0.5);
    EXPECT_EQ(state.frame().failPulse, 0);
    EXPECT_FALSE(ticker.running());
}

TEST_F(OrganicWindowStateTest, TheStoredScaleSizesTheButtons) {
    // Stored scales are held within 0.8 to 1.6, so 2.0 becomes 1.6 here and 0.1 becomes 0.8 below.
    state.adoptStoredScale(2.0);
    EXPECT_EQ(state.scale(), 1.6);
    const auto buttons = roundButtonLayout({100, 100}, state.scale(), false);
    // These are the layout's offsets times 1.6: 19 gives 30.4, 12 gives 19.2 and 20 gives 32.
    const QPointF offsets[] = {{-30.4, -19.2}, {30.4, -19.2}, {0, 32}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(buttons[i].rect.width(), 51.2, 1e-9);
        EXPECT_NEAR(buttons[i].rect.center().x(), 100 + offsets[i].x(), 1e-9);
        EXPECT_NEAR(buttons[i].rect.center().y(), 100 + offsets[i].y(), 1e-9);
    }
    state.adoptStoredScale(0.1);
    EXPECT_EQ(state.scale(), 0.8);
    EXPECT_EQ(roundButtonLayout({0, 0}, 0.8, true)[0].rect.width(), 32);
    EXPECT_EQ(roundButtonLayout({0, 0}, 0.8, true)[0].label, "Unmute");
    // An absent or NaN scale is ignored, so the 0.8 adopted before stays.
    state.adoptStoredScale(std::nullopt);
    state.adoptStoredScale(NAN);
    EXPECT_EQ(state.scale(), 0.8);
}

TEST_F(OrganicWindowStateTest, ContentGlidesBackAfterTheHostMovedTheWindow) {
    mountAndStart(std::nullopt, std::nullopt);
    // The content takes the opposite shift at once, without waiting for a frame, so that it seems
    // to stay put on screen while the window moves by 30.
    std::exchange(shell.pendingOffset, {})(QPointF(30, 0));
    EXPECT_EQ(state.nudge(), QPointF(-30, 0));
    const double before = state.frame().zones.workspaceRect.center().x();
    EXPECT_NEAR(before, 489.5 - 30, 1e-9);
    advance(0.225);
    EXPECT_LT(state.nudge().x(), 0);
    EXPECT_GT(state.nudge().x(), -30);
    // The two steps add up to 0.45 s, when the glide has ended at exactly zero.
    advance(0.225);
    EXPECT_EQ(state.nudge(), QPointF(0, 0));
    EXPECT_NEAR(state.frame().zones.workspaceRect.center().x(), 489.5, 1e-9);
}

// The host keeps its strip's click area off the round buttons: it hears of
// them where they stand, again only when they move (not on every frame of
// the unfolding outline).
TEST_F(OrganicWindowStateTest, TheHostHearsWhereTheButtonsAreWhenTheyMove) {
    mountAndStart(std::nullopt, std::nullopt);
    settle();
    // All the frames of the opening produced a single report, because the buttons' anchor does not
    // move while the outline unfolds.
    ASSERT_EQ(shell.buttonRects.size(), 1u);
    // From the anchor (918.5, 577.6) at scale 1, the first rect's left is 918.5 - 19 - 16 = 883.5
    // and its top 577.6 - 12 - 16 = 549.6.
    const std::vector<QRectF> expected{QRectF(883.5, 549.6, 32, 32), QRectF(921.5, 549.6, 32, 32),
                                       QRectF(902.5, 581.6, 32, 32)};
    EXPECT_EQ(shell.buttonRects.back(), expected);

    std::exchange(shell.pendingOffset, {})(QPointF(30, 0));
    // Reported inside the offset callback, before the next frame: 902.5 - 30 = 872.5.
    EXPECT_EQ(shell.buttonRects.back()[2], QRectF(872.5, 581.6, 32, 32));
    settle();
    EXPECT_GT(shell.buttonRects.size(), 2u);
    EXPECT_EQ(shell.buttonRects.back(), expected);
}

TEST_F(OrganicWindowStateTest, ClosingFoldsOnceAndHidesOnce) {
    mountAndStart();
    settle();
    state.close();
    // Repeated calls are ignored before the first folding frame, halfway through and after the
    // end; none may notify the host again or restart the 0.5 s fold.
    state.close();
    EXPECT_EQ(shell.count("closing"), 1);
    advance(0.25);
    state.close();
    EXPECT_EQ(shell.count("closing"), 1);
    EXPECT_EQ(shell.count("hideWindow"), 0);
    advance(0.25);
    EXPECT_TRUE(state.closed());
    EXPECT_EQ(shell.count("hideWindow"), 1);
    EXPECT_TRUE(state.frame().geometry.isEmpty());
    EXPECT_FALSE(ticker.running());
    // Flushed before the host hides, so the last outline is never left waiting.
    const auto hide = std::find(shell.calls.begin(), shell.calls.end(), "hideWindow");
    EXPECT_EQ(*(hide - 1), "flushShape");
    state.close();
    EXPECT_EQ(shell.count("hideWindow"), 1);
}

TEST_F(OrganicWindowStateTest, ShownWhileClosingUnfoldsFromWhereItIs) {
    mountAndStart();
    settle();
    state.close();
    // At 0.3 s of the 0.5 s fold the window is partly open, so reopening must continue from that
    // value instead of jumping to either end.
    advance(0.3);
    const double folded = state.openValue();
    ASSERT_GT(folded, 0);
    ASSERT_LT(folded, 1);
    state.windowShown();
    EXPECT_FALSE(state.closing());
    advance(0.01);
    EXPECT_GT(state.openValue(), folded);
    settle();
    EXPECT_EQ(state.openValue(), 1);
    EXPECT_EQ(shell.count("hideWindow"), 0);
    // Shown again while open: nothing to do.
    state.windowShown();
    EXPECT_FALSE(ticker.running());
}

TEST_F(OrganicWindowStateTest, ShownAfterClosingOpensFromNothing) {
    mountAndStart();
    settle();
    state.close();
    // Letting the fold finish is what separates this case from the one above: the window is
    // closed, so showing it restarts from zero.
    settle();
    state.windowShown();
    EXPECT_EQ(state.openValue(), 0);
    EXPECT_TRUE(ticker.running());
    settle();
    EXPECT_EQ(state.openValue(), 1);
}

TEST_F(OrganicWindowStateTest, NoCanvasNoFrame) {
    state.mount();
    state.setCanvasSize({0, 0});
    // Jumping straight to fully open rules out the opening animation as the reason for an empty
    // outline; the canvas size alone causes it.
    state.jumpOpenTo(1);
    EXPECT_TRUE(state.frame().geometry.isEmpty());
    state.setCanvasSize({NAN, 300});
    state.jumpOpenTo(1);
    EXPECT_TRUE(state.frame().geometry.isEmpty());
    EXPECT_TRUE(shell.shapes.empty());
}

TEST_F(OrganicWindowStateTest, TheDarkPaletteIsNotified) {
    const int before = frames;
    state.setAppearance(true, false);
    EXPECT_EQ(state.frame().colours, &ui::ZivoTheme::dark().frame);
    EXPECT_EQ(frames, before + 1);
    // Setting the same appearance again changes nothing and must not notify, so the count stays
    // one above where it began.
    state.setAppearance(true, false);
    EXPECT_EQ(frames, before + 1);
}

}  // namespace
}  // namespace zivo::window

/*
 * Drives a PresenceLayer by hand and checks when its bubble and listening wave fade, where they
 * are drawn and when its ticker runs. A test calls make() first, reports a VoiceSnapshot through
 * presence.update(), then calls frame() to advance the ticker and paint. The fade tells how far
 * each part has come in, while drawnBubble() and drawnWave() tell what was really painted; the two
 * can differ. No real time passes, so the expected fades are exact.
 */
#include "app/buddy_stage/views/presence_layer.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace zivo::buddy_stage {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// Reads the fixture's clock by reference: changing that one value moves every stopwatch made from
// it. The clock must therefore outlive the stopwatch.
class FakeStopwatch final : public buddy::MouthStopwatch {
public:
    explicit FakeStopwatch(const microseconds& now) : now_(now) {}
    microseconds elapsed() override { return now_; }

private:
    const microseconds& now_;
};

VoiceSnapshot wake(const char* request = "") {
    VoiceSnapshot s;
    s.enabled = s.wake = true;
    s.request = request;
    return s;
}

// A layer 800 × 144 over a strip whose buddy stands at x 400, on a presence
// of its own.
class PresenceLayerTest : public ::testing::Test {
protected:
    void make(bool reactsToVoice = true, bool still = false) {
        testing::registerDejaVuSans();
        buddy.setStripX(400);
        // Built here and not in SetUp(), since reacting to voice and reduced motion are fixed at
        // construction and differ between tests.
        layer = std::make_unique<PresenceLayer>(
            PresenceLayer::Services{.tickers = tickers, .motion = nullptr, .forceReduceMotion = still}, presence, buddy,
            0, reactsToVoice);
        layer->resize(800, 144);
    }
    // A ticker frame when the ticker runs, then a paint.
    void frame(microseconds step = 20ms) {
        // Steps the last ticker made even when the layer has stopped it, which lets a test show
        // that late frames change nothing.
        if (auto* ticker = tickers.last()) ticker->frame(step);
        QImage image(layer->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Paints at once into an image, without a window on screen or an event loop.
        layer->render(&image);
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // layer goes before the presence, buddy and tickers it was given, and the clock outlives the
    // timers and stopwatches that read it.
    microseconds now{1s};
    platform::FakeTimerSource timers{{[this] { return now; }, [this](microseconds t) { now = t; }}};
    buddy::BuddyMouth mouth{std::make_unique<FakeStopwatch>(now), timers};
    BuddyPresence presence{
        {.timers = timers, .clock = std::make_unique<FakeStopwatch>(now), .mouth = mouth, .busy = [] {
             return false;
         }}};
    testing::ManualFrameTickerProvider tickers;
    ActiveBuddy buddy;
    std::unique_ptr<PresenceLayer> layer;
};

TEST_F(PresenceLayerTest, NoTickerWhileNothingShows) {
    make();
    // The ticker is made only when something has to move, so an idle layer costs no frames.
    EXPECT_EQ(tickers.made(), 0);
    frame();
    EXPECT_FALSE(layer->drawnBubble());
    EXPECT_FALSE(layer->drawnWave());
}

TEST_F(PresenceLayerTest, BubbleAndWaveFadeInThenTheBubbleFadesOutWithItsLastText) {
    make();
    presence.update(wake("what time is it"));
    ASSERT_TRUE(layer->ticking());
    frame();  // the first frame after a start moves nothing
    EXPECT_EQ(layer->fade().bubble, 0);
    frame(100ms);
    // The two fade at different speeds: after 100 ms the bubble is at 0.7 and the wave at 0.8. The
    // next 100 ms take both to 1, where they stop.
    EXPECT_NEAR(layer->fade().bubble, 0.7, 1e-9);
    EXPECT_NEAR(layer->fade().wave, 0.8, 1e-9);
    frame(100ms);
    EXPECT_EQ(layer->fade().bubble, 1);
    EXPECT_EQ(layer->fade().wave, 1);
    ASSERT_TRUE(layer->drawnBubble());
    EXPECT_EQ(layer->drawnBubble()->side, BubbleSide::above);
    EXPECT_TRUE(layer->drawnWave());

    // An empty snapshot ends the request. The wave is gone after 300 ms while the bubble is still
    // at 0.1, so the layer must keep the old text until the bubble is gone too.
    presence.update(VoiceSnapshot{});
    for (int i = 0; i < 3; ++i) frame(100ms);
    EXPECT_NEAR(layer->fade().bubble, 0.1, 1e-9);
    EXPECT_EQ(layer->fade().wave, 0);
    ASSERT_TRUE(layer->shownContent());
    EXPECT_EQ(layer->shownContent()->text, "what time is it");
    EXPECT_TRUE(layer->drawnBubble());
    EXPECT_TRUE(layer->ticking());
    frame(100ms);
    EXPECT_EQ(layer->fade().bubble, 0);
    // At 0 the kept text is dropped and the ticker stops.
    EXPECT_FALSE(layer->shownContent());
    EXPECT_FALSE(layer->ticking());
    // A stopped ticker's frames do nothing; nothing is drawn.
    frame(100ms);
    EXPECT_FALSE(layer->drawnBubble());
}

TEST_F(PresenceLayerTest, WithoutReactingOnTheLayerTheWaveShowsButNoBubble) {
    make(false);
    presence.update(wake("hello"));
    frame();
    frame(100ms);
    frame(100ms);
    // The bubble's fade itself stays at 0 here; it is not merely left undrawn.
    EXPECT_EQ(layer->fade().bubble, 0);
    EXPECT_EQ(layer->fade().wave, 1);
    EXPECT_FALSE(layer->drawnBubble());
    EXPECT_TRUE(layer->drawnWave());
}

TEST_F(PresenceLayerTest, AwayFromTheStripNoBubbleIsDrawnButTheWaveIs) {
    make();
    presence.update(wake("hello"));
    frame();
    frame(100ms);
    // Moved in the middle of a fade. The fade goes on, but a bubble belongs to the strip and is
    // not painted while the buddy is away from it.
    buddy.toStage();
    frame(100ms);
    EXPECT_GT(layer->fade().bubble, 0.5);
    EXPECT_FALSE(layer->drawnBubble());
    EXPECT_TRUE(layer->drawnWave());
}

TEST_F(PresenceLayerTest, ReducedMotionShowsAndHidesAtOnce) {
    make(true, true);
    presence.update(wake());
    // A single frame is enough, although with motion the first one moves nothing. The request is
    // empty here, and the bubble comes all the same.
    frame();
    EXPECT_EQ(layer->fade().bubble, 1);
    EXPECT_EQ(layer->fade().wave, 1);
    presence.update(VoiceSnapshot{});
    frame();
    EXPECT_EQ(layer->fade().bubble, 0);
    EXPECT_EQ(layer->fade().wave, 0);
    EXPECT_FALSE(layer->ticking());
}

TEST_F(PresenceLayerTest, ABubbleOnTheViewersLeftSendsTheWaveToTheRight) {
    make();
    // Near the right edge with no room above: the bubble goes left.
    layer->setTop(80);
    buddy.setStripX(760);
    presence.update(wake("and what about tomorrow morning then"));
    frame();
    frame(100ms);
    frame(100ms);
    ASSERT_TRUE(layer->drawnBubble());
    ASSERT_EQ(layer->drawnBubble()->side, BubbleSide::left);
    // He faces the viewer, so his own left ear is on the viewer's right, away from the bubble.
    const QRectF right = listeningWaveRect(QRectF(0, 80, 800, 64), ListeningEar::characterLeft, 760, 144 - 4.8);
    EXPECT_EQ(*layer->drawnWave(), right);
    EXPECT_GT(layer->drawnWave()->left(), 760);
}

}  // namespace
}  // namespace zivo::buddy_stage

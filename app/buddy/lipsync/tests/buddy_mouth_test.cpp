#include "app/buddy/lipsync/buddy_mouth.h"
#include "testing/qt/fake_timer_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace zivo::buddy {
namespace {

using namespace std::chrono_literals;

// The mouth's stopwatch and its tick timers run on one hand-driven clock.
class FakeStopwatch final : public MouthStopwatch {
public:
    explicit FakeStopwatch(const std::chrono::microseconds& now) : now_(now) {}
    std::chrono::microseconds elapsed() override { return now_; }

private:
    const std::chrono::microseconds& now_;
};

class BuddyMouthTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&mouth, &BuddyMouth::changed, [this] { ++changes; });
    }

    // A line of 2 s at the normal rate: 30 characters of 1/15 s.
    static LipSyncTimeline twoSeconds() { return LipSyncTimeline::approximate(u"abcdefghijklmnopqrstuvwxyzabcd"); }

    std::chrono::microseconds now{7s};  // the stopwatch has been running a while
    platform::FakeTimerSource timers{{[this] { return now; }, [this](std::chrono::microseconds t) { now = t; }}};
    BuddyMouth mouth{std::make_unique<FakeStopwatch>(now), timers};
    int changes = 0;
};

TEST_F(BuddyMouthTest, SilentUntilStarted) {
    EXPECT_EQ(mouth.position(), 0);
    EXPECT_FALSE(mouth.shapeNow());
    mouth.stop();
    mouth.syncToChar(3);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(timers.pending().empty());
    EXPECT_EQ(mouth.position(), 0);
}

TEST_F(BuddyMouthTest, TicksEvery33msWhileSpeaking) {
    const auto line = twoSeconds();
    mouth.start(line);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(mouth.position(), 0);
    EXPECT_EQ(timers.pending(), std::vector<std::chrono::microseconds>{33ms});

    timers.advance(33ms * 3);
    EXPECT_EQ(changes, 4);
    EXPECT_NEAR(mouth.position(), 0.099, 1e-9);
    EXPECT_EQ(mouth.shapeNow(), line.at(mouth.position()));

    // A new line replaces the old one and restarts the tick: still one timer.
    timers.advance(10ms);
    mouth.start(LipSyncTimeline::approximate(u"hi."));
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(mouth.position(), 0);
    EXPECT_EQ(timers.pending(), std::vector<std::chrono::microseconds>{33ms});
}

TEST_F(BuddyMouthTest, StopsItselfOnceHalfASecondAfterTheLine) {
    const auto line = LipSyncTimeline::approximate(u"hi.");  // 0.48 s
    mouth.start(line);
    // Ticks at 0.033 ... 0.957 s notify; the one at 0.99 s is past 0.98 s and stops.
    timers.advance(1s);
    EXPECT_FALSE(mouth.timeline());
    EXPECT_FALSE(mouth.shapeNow());
    EXPECT_EQ(mouth.position(), 0);
    EXPECT_EQ(changes, 1 + 29 + 1);
    EXPECT_TRUE(timers.pending().empty());

    timers.advance(1s);
    mouth.stop();  // already silent: nobody is told
    EXPECT_EQ(changes, 31);
}

TEST_F(BuddyMouthTest, StopSilencesAtOnceAndOnlyOnce) {
    mouth.start(twoSeconds());
    timers.advance(100ms);
    const int before = changes;
    mouth.stop();
    EXPECT_EQ(changes, before + 1);
    EXPECT_TRUE(timers.pending().empty());
    mouth.stop();
    EXPECT_EQ(changes, before + 1);
}

TEST_F(BuddyMouthTest, OffsetCountsAsAlreadySpoken) {
    mouth.start(twoSeconds(), 0.5);
    EXPECT_DOUBLE_EQ(mouth.position(), 0.5);
    EXPECT_EQ(mouth.shapeNow(), twoSeconds().at(0.5));

    // 2 s into a 1.4 s line is past its end and the half second after it.
    mouth.start(LipSyncTimeline::approximate(u"abcdefghijklmnopqrstu"), 2);
    const int before = changes;
    timers.advance(33ms);
    EXPECT_FALSE(mouth.timeline());
    EXPECT_EQ(changes, before + 1);

    // An offset that is not a number counts as none, so the line still ends.
    mouth.start(twoSeconds(), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(mouth.position(), 0);
    timers.advance(3s);
    EXPECT_FALSE(mouth.timeline());
}

TEST_F(BuddyMouthTest, SyncToCharMovesTheLineToThatCharacter) {
    mouth.start(twoSeconds());
    timers.advance(100ms);
    const int before = changes;
    mouth.syncToChar(20);
    EXPECT_NEAR(mouth.position(), 20.0 / 15, 1e-9);
    EXPECT_EQ(changes, before);  // the next tick repaints
    mouth.syncToChar(-4);
    EXPECT_NEAR(mouth.position(), 0, 1e-9);
    mouth.syncToChar(1000);
    EXPECT_NEAR(mouth.position(), 29.0 / 15, 1e-9);
    // The line now ends 1/15 s from here and the mouth lingers 0.5 s after it.
    timers.advance(500ms);
    EXPECT_TRUE(mouth.timeline());
    timers.advance(100ms);
    EXPECT_FALSE(mouth.timeline());
}

}  // namespace
}  // namespace zivo::buddy

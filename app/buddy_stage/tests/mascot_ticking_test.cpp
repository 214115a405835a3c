#include "app/buddy_stage/mascot_ticking.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace zivo::buddy_stage {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

class MascotTickingTest : public ::testing::Test {
protected:
    testing::ManualFrameTicker& ticker() { return *tickers.last(); }

    testing::ManualFrameTickerProvider tickers;
    std::vector<double> steps;
    MascotTicking ticking{tickers, [this](double dt) { steps.push_back(dt); }};
};

TEST_F(MascotTickingTest, TheFirstFrameAfterAStartPassesNothing) {
    EXPECT_EQ(tickers.made(), 0);
    ticking.setAnimating(true);
    ticking.setAnimating(true);
    ASSERT_EQ(tickers.made(), 1);
    EXPECT_TRUE(ticking.animating());
    ticker().frame(milliseconds(16));
    ticker().frame(milliseconds(16));
    ticker().frame(milliseconds(17));
    EXPECT_EQ(steps, (std::vector<double>{0.016, 0.017}));
}

TEST_F(MascotTickingTest, AStallAdvancesByAtMostATenthOfASecond) {
    ticking.setAnimating(true);
    ticker().elapsed(microseconds(0));
    ticker().elapsed(std::chrono::seconds(3));
    ticker().elapsed(std::chrono::seconds(3));
    EXPECT_EQ(steps, (std::vector<double>{0.1}));
}

TEST_F(MascotTickingTest, AStopAndASecondStartCountFromZeroAgain) {
    ticking.setAnimating(true);
    ticker().elapsed(microseconds(500000));
    ticking.setAnimating(false);
    ticking.setAnimating(false);
    EXPECT_FALSE(ticking.animating());
    ticker().elapsed(microseconds(600000));
    EXPECT_EQ(steps, (std::vector<double>{0.1}));

    // The same ticker again; 20 ms after its new start is a 20 ms step, not a
    // step back from the old elapsed time.
    ticking.setAnimating(true);
    EXPECT_EQ(tickers.made(), 1);
    ticker().elapsed(microseconds(20000));
    EXPECT_EQ(steps, (std::vector<double>{0.1, 0.02}));
}

// The rate asked for before the ticker exists reaches it when it is made;
// later ones reach it at once. Steps stay whole at any rate.
TEST_F(MascotTickingTest, TheIntervalAskedForReachesTheTicker) {
    ticking.setInterval(milliseconds(66));
    ticking.setAnimating(true);
    EXPECT_EQ(ticker().interval(), milliseconds(66));
    ticker().frame(milliseconds(66));
    ticker().frame(milliseconds(66));
    ticking.setInterval(milliseconds(16));
    EXPECT_EQ(ticker().interval(), milliseconds(16));
    EXPECT_EQ(ticking.interval(), milliseconds(16));
    ticker().frame(milliseconds(16));
    EXPECT_EQ(steps, (std::vector<double>{0.066, 0.016}));
}

// A frame asked for 200 ms later passes whole, also the one after a faster
// rate is asked for; a stall beyond it is still cut short.
TEST_F(MascotTickingTest, AFrameAskedForLaterThanAStallPassesWhole) {
    ticking.setAnimating(true);
    ticking.setInterval(milliseconds(200));
    ticker().frame(milliseconds(0));
    ticker().frame(milliseconds(200));
    ticking.setInterval(milliseconds(16));
    ticker().frame(milliseconds(190));
    ticker().frame(milliseconds(190));
    ticking.setInterval(milliseconds(200));
    ticker().frame(std::chrono::seconds(3));
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(std::vector<double>(steps.begin(), steps.begin() + 3), (std::vector<double>{0.2, 0.19, 0.1}));
    EXPECT_NEAR(steps[3], 0.3, 1e-12);
}

}  // namespace
}  // namespace zivo::buddy_stage

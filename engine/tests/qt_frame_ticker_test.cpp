/*
 * Runs a QtFrameTicker on the real event loop and checks the elapsed times it reports: zero at the
 * first frame, then strictly rising, and none after stop().
 */
#include "engine/qt_frame_ticker.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace zivo::engine {
namespace {

using std::chrono::microseconds;

TEST(QtFrameTicker, CountsFromZeroAtTheFirstFrameOfEveryStart) {
    testing::ensureQtApp();
    std::vector<microseconds> frames;
    QtFrameTicker ticker([&frames](microseconds elapsed) { frames.push_back(elapsed); });
    EXPECT_FALSE(ticker.isActive());
    ticker.start();
    // Starting twice must be harmless; the ticker is still active and its times still begin at
    // zero.
    ticker.start();
    EXPECT_TRUE(ticker.isActive());
    ASSERT_TRUE(testing::waitUntil([&] { return frames.size() >= 3; }));
    EXPECT_EQ(frames[0], microseconds(0));
    EXPECT_GT(frames[1], frames[0]);
    EXPECT_GT(frames[2], frames[1]);

    ticker.stop();
    EXPECT_FALSE(ticker.isActive());
    const std::size_t stoppedAt = frames.size();
    testing::pumpFor(std::chrono::milliseconds(60));
    EXPECT_EQ(frames.size(), stoppedAt);

    ticker.start();
    ASSERT_TRUE(testing::waitUntil([&] { return frames.size() > stoppedAt; }));
    // A restart counts afresh, without carrying over the time before the stop or the pause.
    EXPECT_EQ(frames[stoppedAt], microseconds(0));
}

}  // namespace
}  // namespace zivo::engine

#include "app/buddy/rig/climb_rise.h"

#include <gtest/gtest.h>

namespace zivo::buddy {
namespace {

TEST(ClimbRise, TwentyFourUnitsAStepEasedWithin) {
    EXPECT_DOUBLE_EQ(climbRise(0), 0);
    EXPECT_DOUBLE_EQ(climbRise(1), 24);
    EXPECT_DOUBLE_EQ(climbRise(2.5), 60);
    // The body is slow at the grips and fast while the arms pull.
    EXPECT_LT(climbRise(0.1), 2.4);
    EXPECT_GT(climbRise(0.6) - climbRise(0.4), 4.8);
}

TEST(ClimbRise, NeverDecreases) {
    double last = climbRise(0);
    for (int i = 1; i <= 512; ++i) {
        const double now = climbRise(i / 64.0);
        EXPECT_GE(now, last) << "at " << i / 64.0;
        last = now;
    }
}

}  // namespace
}  // namespace zivo::buddy

#include "app/buddy_stage/pointer_velocity.h"

#include <gtest/gtest.h>

namespace zivo::buddy_stage {
namespace {

TEST(PointerVelocityTest, FitsTheLastHundredMillisecondsByLeastSquares) {
    PointerVelocity v;
    // A slow start that falls out of the window, then 2 points per ms to the
    // right and 1 up, with one sample off the line.
    v.add(0, QPointF(0, 0));
    v.add(50, QPointF(1, 0));
    for (int ms = 120; ms <= 200; ms += 20) v.add(ms, QPointF(2.0 * (ms - 120), -(ms - 120.0)));
    const QPointF clean = v.estimate();
    EXPECT_NEAR(clean.x(), 2000, 1e-6);
    EXPECT_NEAR(clean.y(), -1000, 1e-6);
    v.add(210, QPointF(190, -90));  // on the line would be 180
    EXPECT_GT(v.estimate().x(), 2000);
    EXPECT_LT(v.estimate().x(), 2400) << "one jittery sample moves the fit, it does not decide it";
}

TEST(PointerVelocityTest, TooFewSamplesOrOneInstantGiveNoSpeed) {
    PointerVelocity v;
    EXPECT_EQ(v.estimate(), QPointF());
    v.add(10, QPointF(5, 5));
    EXPECT_EQ(v.estimate(), QPointF());
    v.add(10, QPointF(9, 5));
    EXPECT_EQ(v.estimate(), QPointF());
    v.add(500, QPointF(9, 5));
    EXPECT_EQ(v.estimate(), QPointF()) << "only the last sample is recent";
}

}  // namespace
}  // namespace zivo::buddy_stage

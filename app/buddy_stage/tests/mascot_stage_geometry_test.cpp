/*
 * Pins the stage layout to worked numbers, from the scale to the scene box and the resting
 * rectangles, then checks which inputs reduce motion.
 */
#include "app/buddy_stage/mascot_stage_geometry.h"
#include "app/buddy_stage/mascot_reduce_motion.h"

#include <gtest/gtest.h>

namespace zivo::buddy_stage {
namespace {

TEST(MascotStageGeometry, ScalesTheSceneToTheTightestBound) {
    // The unscaled scene is 280 x 380, so 150 / 200 = 0.75 wins here over 300 / 280 and 400 / 380.
    EXPECT_EQ(MascotStageGeometry::scaleIn({300, 400}, 150), 0.75);  // the target height
    EXPECT_EQ(MascotStageGeometry::scaleIn({140, 400}, 150), 0.5);   // the width
    EXPECT_EQ(MascotStageGeometry::scaleIn({600, 190}, 260), 0.5);   // the height
}

TEST(MascotStageGeometry, StandsTheSceneOnTheBottomEdgeAtTheCentre) {
    // Scale 0.75: a 210 x 285 box.
    EXPECT_EQ(MascotStageGeometry::sceneRect({300, 400}), QRectF(45, 115, 210, 285));
    // Offsets are scene lengths times 0.75, such as 52 * 0.75 = 39 for half the body.
    const auto rest = MascotStageGeometry::restRects({300, 400});
    // Ground 9 points above the bottom.
    EXPECT_EQ(rest.body, QRectF(QPointF(150 - 39, 391 - 129), QPointF(150 + 39, 391 + 4.5)));
    EXPECT_EQ(rest.sign, QRectF(QPointF(150 - 100.5, 391 - 262.5), QPointF(150 + 100.5, 391 - 123.75)));
}

TEST(MascotReduceMotion, ForcingWinsOverTheDesktop) {
    const platform::ManualAppearance allows({.reducedMotion = false}), asksStill({.reducedMotion = true});
    EXPECT_TRUE(mascotReduceMotion(&allows, true));
    // A null appearance asks for nothing, which leaves the decision to the flag.
    EXPECT_TRUE(mascotReduceMotion(nullptr, true));
    EXPECT_TRUE(mascotReduceMotion(&asksStill, false));
    EXPECT_FALSE(mascotReduceMotion(&allows, false));
    EXPECT_FALSE(mascotReduceMotion(nullptr, false));
}

}  // namespace
}  // namespace zivo::buddy_stage

/*
 * Pins down the values a new body context starts with, the forearm angle it reports for the
 * holding hand, and the look that belongs to each character.
 */
#include "app/buddy/pose/body_context.h"

#include <gtest/gtest.h>

namespace zivo::buddy {
namespace {

TEST(BodyContext, FreshContextBeforeAnyFrame) {
    const BodyContext body;
    EXPECT_EQ(body.umbrellaLength, 60);
    EXPECT_EQ(body.heldSide, 1);
    EXPECT_EQ(body.faceShift, 0);
    EXPECT_EQ(body.time, 0);
    EXPECT_EQ(body.frontHand, QPointF(0, 0));
    EXPECT_EQ(body.backAnkle, QPointF(0, 0));
}

TEST(BodyContext, HoldAngleFollowsTheHoldingHand) {
    BodyContext body;
    body.pose.frontForearm = 1.25;
    body.pose.backForearm = -0.75;
    struct Row {
        int heldSide;
        double angle;
    };
    // A held side of 0 counts as the front hand, just like 1; of these three, -1 alone picks the
    // back forearm's -0.75.
    for (const Row row : {Row{-1, -0.75}, Row{0, 1.25}, Row{1, 1.25}}) {
        body.heldSide = row.heldSide;
        EXPECT_EQ(body.holdAngle(), row.angle) << "held side " << row.heldSide;
    }
}

TEST(CharacterLook, GirlForTheGirlBoyForEveryoneElse) {
    EXPECT_EQ(CharacterLook::of(MascotCharacter::girl), (CharacterLook{0xFFDDA077, 0xFFC4825A, 0xFF6B2F1E, true}));
    EXPECT_EQ(CharacterLook::of(MascotCharacter::boy), (CharacterLook{0xFFF5C59B, 0xFFE2A57C, 0xFF3B2A26, false}));
}

}  // namespace
}  // namespace zivo::buddy

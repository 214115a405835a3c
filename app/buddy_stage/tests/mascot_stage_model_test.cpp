#include "app/buddy_stage/mascot_stage_model.h"

#include <gtest/gtest.h>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotState;

// A 400-point stage with a 210-point buddy box: he is wholly off the stage
// 200 + 105 = 305 points from the centre.
constexpr double kStage = 400;
constexpr double kBuddy = 210;
constexpr double kOffStage = 305;

class StageFixture {
public:
    StageFixture(MascotStageInputs inputs, bool reduceMotion = false) : model(inputs, reduceMotion) {
        model.onDelivered = [this] { ++delivered; };
        model.onExitDone = [this] { ++exitDone; };
        model.layout(kStage, kBuddy);
    }

    // Frames of dt seconds, each followed by its paint.
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            if (model.ticking()) model.frame(dt);
            model.afterFrame();
        }
    }

    MascotStageModel model;
    int delivered = 0;
    int exitDone = 0;
};

struct SlideCase {
    bool facingRight;
    double t;
    double slideX;
};

// The run-in arrives from the side opposite to his facing: 90 % of the way
// evenly in 1.1 s, the rest eased until 1.5 s.
TEST(MascotStageModel, SlidesInFromTheSideBehindHim) {
    const SlideCase cases[] = {
        {false, 0.05, kOffStage * (1 - 0.9 * 0.05 / 1.1)},
        {true, 0.05, -kOffStage * (1 - 0.9 * 0.05 / 1.1)},
        {false, 0.55, kOffStage * 0.55},
        {true, 0.55, -kOffStage * 0.55},
        {false, 1.3, kOffStage * 0.025},  // half way through the ease: 97.5 %
        {true, 1.3, -kOffStage * 0.025},
        {false, 1.5, 0},
        {true, 2.5, 0},
    };
    for (const SlideCase& c : cases) {
        StageFixture stage({.startFacingRight = c.facingRight});
        EXPECT_EQ(stage.model.facing(), c.facingRight ? 1 : -1);
        // Laid out, before any time has passed, he stands wholly off the stage.
        EXPECT_EQ(stage.model.slideX(), c.facingRight ? -kOffStage : kOffStage);
        EXPECT_TRUE(stage.model.ticking());
        stage.frames(int(std::lround(c.t / 0.05)), 0.05);
        EXPECT_NEAR(stage.model.slideX(), c.slideX, 1e-6) << "t " << c.t << " right " << c.facingRight;
    }
}

TEST(MascotStageModel, ALandedStageDeliversOnce1Point3SecondsLater) {
    StageFixture stage({.entry = MascotStageEntry::landed});
    EXPECT_EQ(stage.model.actor().state(), MascotState::reminderDelivery);
    EXPECT_EQ(stage.model.actor().stateTime(), 1.5);
    EXPECT_EQ(stage.model.facing(), 1);
    EXPECT_EQ(stage.model.slideX(), 0);
    stage.frames(12);
    EXPECT_EQ(stage.delivered, 0);
    stage.frames(2);
    EXPECT_EQ(stage.delivered, 1);
    EXPECT_TRUE(stage.model.delivered());
    stage.frames(100);
    EXPECT_EQ(stage.delivered, 1);
    // Still holding the sign, never restarted.
    EXPECT_EQ(stage.model.actor().state(), MascotState::reminderDelivery);
    EXPECT_GT(stage.model.actor().stateTime(), 10);
}

TEST(MascotStageModel, HoldsThePoseOfTheNudgeLevelWithoutRestarting) {
    MascotStageInputs inputs{.entry = MascotStageEntry::landed};
    StageFixture stage(inputs);
    // Nudges before the sign is up change nothing.
    inputs.nudgeLevel = 2;
    stage.model.setInputs(inputs);
    EXPECT_EQ(stage.model.actor().state(), MascotState::reminderDelivery);
    stage.frames(14);
    ASSERT_EQ(stage.delivered, 1);
    EXPECT_EQ(stage.model.actor().state(), MascotState::nudge2);

    stage.frames(5);
    const double held = stage.model.actor().stateTime();
    EXPECT_GT(held, 0.45);
    inputs.emotion = buddy::MascotEmotion::grumpy;  // a mood, not a mode: no replay
    stage.model.setInputs(inputs);
    EXPECT_EQ(stage.model.emotionStart(), stage.model.actor().clock());
    EXPECT_EQ(stage.model.actor().stateTime(), held);

    inputs.nudgeLevel = 7;
    stage.model.setInputs(inputs);
    EXPECT_EQ(stage.model.actor().state(), MascotState::nudge3);
    EXPECT_EQ(stage.model.actor().previous(), MascotState::nudge2);

    inputs.snoozed = true;
    stage.model.setInputs(inputs);
    EXPECT_EQ(stage.model.actor().state(), MascotState::snoozeReaction);

    // Back to no nudge: the sign again, just past its cue, so not delivered twice.
    inputs = {.entry = MascotStageEntry::landed};
    stage.model.setInputs(inputs);
    EXPECT_EQ(stage.model.actor().state(), MascotState::reminderDelivery);
    EXPECT_EQ(stage.model.actor().stateTime(), 2.81);
    stage.frames(20);
    EXPECT_EQ(stage.delivered, 1);
}

TEST(MascotStageModel, TheExitEndsOnceHeIsWhollyOffTheStage) {
    for (const bool exitLeft : {false, true}) {
        MascotStageInputs inputs{.exitLeft = exitLeft, .entry = MascotStageEntry::landed};
        StageFixture stage(inputs);
        stage.frames(14);
        inputs.leaving = true;
        stage.model.setInputs(inputs);
        EXPECT_EQ(stage.model.actor().state(), MascotState::exit);
        EXPECT_EQ(stage.model.facing(), exitLeft ? -1 : 1);
        // 36 points a frame: 8 frames leave him at 288 points, still touching the stage.
        stage.frames(8);
        EXPECT_NEAR(stage.model.slideX(), exitLeft ? -288 : 288, 1e-9);
        EXPECT_FALSE(stage.model.exitDone());
        EXPECT_TRUE(stage.model.ticking());
        stage.model.frame(0.1);
        EXPECT_TRUE(stage.model.exitDone());
        EXPECT_FALSE(stage.model.ticking());
        // Told only after the frame's paint.
        EXPECT_EQ(stage.exitDone, 0);
        stage.model.afterFrame();
        stage.frames(5);
        EXPECT_EQ(stage.exitDone, 1);
    }
}

TEST(MascotStageModel, WithReducedMotionNothingTicksAndEverythingHappensAtOnce) {
    MascotStageInputs inputs{.entry = MascotStageEntry::runIn};
    StageFixture stage(inputs, true);
    EXPECT_FALSE(stage.model.ticking());
    EXPECT_EQ(stage.model.slideX(), 0);
    EXPECT_EQ(stage.delivered, 0);
    stage.model.afterFrame();
    EXPECT_EQ(stage.delivered, 1);
    EXPECT_FALSE(stage.model.ticking());

    inputs.leaving = true;
    stage.model.setInputs(inputs);
    EXPECT_TRUE(stage.model.exitDone());
    stage.model.afterFrame();
    EXPECT_EQ(stage.exitDone, 1);
    EXPECT_FALSE(stage.model.ticking());
}

TEST(MascotStageModel, AHiddenStageWaitsForItsEntry) {
    MascotStageInputs inputs{.entry = MascotStageEntry::hidden};
    StageFixture stage(inputs);
    EXPECT_FALSE(stage.model.ticking());
    stage.frames(40);
    EXPECT_EQ(stage.delivered, 0);

    inputs.entry = MascotStageEntry::landed;
    stage.model.setInputs(inputs);
    EXPECT_TRUE(stage.model.ticking());
    EXPECT_EQ(stage.model.actor().stateTime(), 1.5);
    inputs.entry = MascotStageEntry::hidden;
    stage.model.setInputs(inputs);
    EXPECT_FALSE(stage.model.ticking());
}

}  // namespace
}  // namespace zivo::buddy_stage

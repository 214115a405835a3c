#include "app/buddy_stage/intro_run_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotState;
using Phase = IntroRunModel::Phase;

class IntroFixture {
public:
    explicit IntroFixture(double progress, bool reduceMotion = false, double width = 232)
        : model(progress, reduceMotion) {
        model.onFinished = [this] { ++finished; };
        model.layout(width);
    }

    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            if (model.ticking()) model.frame(dt);
            model.afterFrame();
        }
    }

    IntroRunModel model;
    int finished = 0;
};

// Frames of 1/16 s, a step that adds up exactly.
constexpr double kFrame = 0.0625;

// From 0 to full: the bar closes a quarter of its gap each frame and the
// buddy runs at its tip, celebrates once it is drawn full, runs off 1.6 s
// later and is gone 226 points on.
TEST(IntroRunModel, RunsTheBarCelebratesAndRunsOff) {
    IntroFixture intro(0);
    EXPECT_EQ(intro.model.trackLength(), 200);
    intro.model.setProgress(1);
    intro.frames(1, kFrame);
    EXPECT_DOUBLE_EQ(intro.model.shown(), 0.25);
    EXPECT_EQ(intro.model.actor().state(), MascotState::run);
    EXPECT_NEAR(intro.model.runPhase(), 50 / 41.85 * 2 * std::numbers::pi, 1e-9);

    // 0.75^18 = 0.0056 short of full; 0.75^19 = 0.0042 counts as full.
    intro.frames(17, kFrame);
    EXPECT_EQ(intro.model.phase(), Phase::progress);
    EXPECT_LT(intro.model.shown(), 0.995);
    intro.frames(1, kFrame);
    EXPECT_EQ(intro.model.phase(), Phase::celebrate);
    EXPECT_EQ(intro.model.shown(), 1);
    EXPECT_EQ(intro.model.actor().state(), MascotState::celebrate);

    // More than 1.6 s of celebration is 1.625 s, 26 frames on; the frame that
    // ends it does not also move him.
    intro.frames(25, kFrame);
    EXPECT_EQ(intro.model.phase(), Phase::celebrate);
    intro.frames(1, kFrame);
    EXPECT_EQ(intro.model.phase(), Phase::exit);
    EXPECT_EQ(intro.model.actor().state(), MascotState::exit);
    EXPECT_EQ(intro.model.exitX(), 0);

    // 18.6 points a frame: 12 frames leave him at 223.2, the 13th ends it.
    intro.frames(12, kFrame);
    EXPECT_NEAR(intro.model.exitX(), 223.2, 1e-9);
    EXPECT_EQ(intro.finished, 0);
    intro.frames(1, kFrame);
    EXPECT_EQ(intro.model.phase(), Phase::done);
    EXPECT_FALSE(intro.model.ticking());
    EXPECT_EQ(intro.finished, 1);
    intro.frames(10, kFrame);
    EXPECT_EQ(intro.finished, 1);
}

TEST(IntroRunModel, ATipThatBarelyMovesStopsHimRunning) {
    IntroFixture intro(0);
    intro.model.setProgress(0.5);
    // The 20th frame snaps the last 0.4 points: still a run.
    intro.frames(20, kFrame);
    EXPECT_EQ(intro.model.shown(), 0.5);
    EXPECT_EQ(intro.model.actor().state(), MascotState::run);
    EXPECT_EQ(intro.model.stillTime(), 0);
    // Standing 0.25 s is not yet enough; more than 0.3 s is.
    intro.frames(4, kFrame);
    EXPECT_EQ(intro.model.actor().state(), MascotState::run);
    intro.frames(1, kFrame);
    EXPECT_EQ(intro.model.actor().state(), MascotState::idle);

    // A frame moves the tip a quarter of the gap: 0.195 points is no run, 0.205 is.
    intro.model.setProgress(0.5 + 0.0039);
    intro.frames(1, kFrame);
    EXPECT_EQ(intro.model.actor().state(), MascotState::idle);
    IntroFixture again(0);
    again.model.setProgress(0.0041);
    again.frames(1, kFrame);
    EXPECT_EQ(again.model.actor().state(), MascotState::run);
}

TEST(IntroRunModel, WithReducedMotionTheBarFollowsExactlyAndEndsAtFull) {
    IntroFixture intro(0.3, true);
    EXPECT_FALSE(intro.model.ticking());
    EXPECT_EQ(intro.model.shown(), 0.3);
    EXPECT_EQ(intro.model.actor().state(), MascotState::staticPose);
    intro.model.setProgress(0.8);
    EXPECT_EQ(intro.model.shown(), 0.8);
    intro.model.setProgress(1.5);
    EXPECT_EQ(intro.model.shown(), 1);
    EXPECT_EQ(intro.model.phase(), Phase::done);
    intro.model.afterFrame();
    EXPECT_EQ(intro.finished, 1);

    IntroFixture full(1, true);
    EXPECT_EQ(full.model.phase(), Phase::done);
    full.model.afterFrame();
    EXPECT_EQ(full.finished, 1);
}

TEST(IntroRunModel, ANarrowViewHasNoTrack) {
    IntroFixture intro(0, false, 32);
    EXPECT_EQ(intro.model.trackLength(), 0);
    intro.model.layout(20);
    EXPECT_EQ(intro.model.trackLength(), 0);
    // The tip cannot move, so he never runs.
    intro.model.setProgress(0.5);
    intro.frames(5);
    EXPECT_EQ(intro.model.actor().state(), MascotState::idle);
}

TEST(IntroRunModel, ReadsTheProgressAsAWholePercentage) {
    const struct {
        double progress;
        const char* value;
    } cases[] = {{0.125, "13%"}, {1, "100%"}, {0, "0%"}, {0.004, "0%"}, {1.7, "100%"}, {-2, "0%"}, {NAN, "0%"}};
    for (const auto& c : cases) {
        const IntroRunModel model(c.progress, false);
        EXPECT_EQ(model.accessibilityValue(), QString::fromLatin1(c.value)) << c.progress;
    }
}

}  // namespace
}  // namespace zivo::buddy_stage

/*
 * Checks the timetable that takes the mascot from a point on the screen up its nearer side and
 * down into a pop-up: run, jump, climb, hang, fall, land, done. A plan works out its times and
 * distances when it is built, and at() gives his pose for a moment without moving the clock.
 * advance() moves the clock and returns the phases entered on the way. A long plan hangs until
 * release() is called, while a quick one starts out released. The scene may still be replaced
 * during the fall.
 */
#include "app/buddy_stage/climb_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotEmotion;
using buddy::MascotState;
using Phases = std::vector<ClimbPhase>;

constexpr double kPi = std::numbers::pi;
constexpr double kEps = 1e-9;
// The pop-up's scene at one point a design unit: his feet land at (1140, 668).
const QRectF kScene(1000, 300, 280, 380);

// The ground is the start's own y, so he begins standing on it.
ClimbPlan::Inputs inputs(bool quick, QSizeF overlay, QPointF start) {
    return {.quick = quick, .overlaySize = overlay, .start = start, .scene = kScene, .ground = start.y()};
}

// Advances in steps of `dt` until the plan is in `phase` (at most 200 s).
void advanceTo(ClimbPlan& plan, ClimbPhase phase, double dt = 1.0 / 16) {
    while (plan.phase() != phase && plan.clock() < 200) plan.advance(dt);
}

// Lengths are in points. Factors of 0.48 convert from design units, as that is his scale until he
// falls.
struct TimingCase {
    const char* name;
    ClimbPlan::Inputs in;
    int side;
    double edgeX, hangY, runTime, jumpTime, climbSteps, jumpRise, climbTime;
    bool released;
};

TEST(ClimbPlan, TimesTheWayFromEitherHalf) {
    // The edge is 14.4 points inside the screen's side, a climbing step is 24 units, and the jump
    // takes what whole steps leave over. In the second case 191.92 points are 399.83 units; 13
    // steps cover 312 of them and the jump the other 87.83, about 42.16 points.
    const TimingCase cases[] = {
        // 816.5 units to climb: 27 steps at the fastest rate, the jump the rest.
        {"long from the right", inputs(false, {1600, 1000}, {1200, 950}), 1, 1585.6, 558.08, 385.6 / 560, 0.35, 27,
         (816.5 - 27 * 24) * 0.48, 27 / 4.8, false},
        // 13 steps at a rate that makes the top 6.3 s after the start.
        {"long from just left of the middle", inputs(false, {1600, 600}, {799.99, 550}), -1, 14.4, 358.08, 785.59 / 560,
         0.35, 13, (191.92 / 0.48 - 13 * 24) * 0.48, 6.3 - 785.59 / 560 - 0.35, false},
        {"long and short: the least run and the slowest climb", inputs(false, {1600, 600}, {100, 550}), -1, 14.4,
         358.08, 0.4, 0.35, 13, (191.92 / 0.48 - 13 * 24) * 0.48, 13 / 2.6, false},
        {"quick from exactly the middle: the right side", inputs(true, {1600, 1000}, {800, 950}), 1, 1585.6, 758.08,
         0.25, 0.08, 13, (191.92 / 0.48 - 13 * 24) * 0.48, 0.4, true},
        {"quick from near the left edge", inputs(true, {1600, 1000}, {100, 950}), -1, 14.4, 758.08, 0.12, 0.08, 13,
         (191.92 / 0.48 - 13 * 24) * 0.48, 0.4, true},
        // Close under the top: he climbs the least the strip allows, 60 units.
        {"a low screen", inputs(false, {1600, 100}, {1200, 90}), 1, 1585.6, 61.2, 0.68857142857142861, 0.35, 2,
         12 * 0.48, 2 / 2.6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The climbing rate stays between 2.6 and 4.8 steps a second. The second case runs for
        // 1.403 s and jumps for 0.35 s, which leaves 4.547 s for 13 steps, or 2.86 a second. The
        // third would have 5.55 s, only 2.34 a second, so it climbs at 2.6 and is up after 5 s.
        const ClimbPlan plan(c.in);
        EXPECT_EQ(plan.side(), c.side);
        EXPECT_NEAR(plan.edgeX(), c.edgeX, kEps);
        EXPECT_NEAR(plan.hangY(), c.hangY, kEps);
        EXPECT_NEAR(plan.runTime(), c.runTime, kEps);
        EXPECT_NEAR(plan.jumpTime(), c.jumpTime, kEps);
        EXPECT_EQ(plan.climbSteps(), c.climbSteps);
        EXPECT_NEAR(plan.jumpRise(), c.jumpRise, kEps);
        EXPECT_NEAR(plan.climbTime(), c.climbTime, kEps);
        EXPECT_EQ(plan.released(), c.released);
        EXPECT_EQ(plan.clock(), 0);
        EXPECT_FALSE(plan.fallStart());
        EXPECT_FALSE(plan.landEnd());
        // The climb ends where he hangs.
        const ClimbSample top = plan.at(plan.climbEnd() - 1e-12);
        EXPECT_NEAR(top.feet.y(), c.hangY, 1e-6);
    }
}

// A long plan from the right, released while he hangs, sampled in every phase.
TEST(ClimbPlan, SamplesEveryPhase) {
    ClimbPlan plan(inputs(false, {1600, 1000}, {1200, 950}));
    const double run = plan.runTime();
    const double jumpEnd = plan.jumpEnd();
    const double climbEnd = plan.climbEnd();

    const ClimbSample start = plan.at(0);
    EXPECT_EQ(start.phase, ClimbPhase::run);
    EXPECT_EQ(start.feet, QPointF(1200, 950));
    EXPECT_EQ(start.state, MascotState::run);
    EXPECT_EQ(start.facing, 1);
    EXPECT_EQ(start.emotion, MascotEmotion::excited);
    // The run leaves the phase empty, unlike the jump, the climb and the hang below.
    EXPECT_FALSE(start.runPhase);
    EXPECT_EQ(start.scale, 0.48);

    // He gathers speed: half the time covers only 0.325 of the 385.6 points, which puts him at
    // 1325.32.
    const ClimbSample running = plan.at(run / 2);
    EXPECT_NEAR(running.feet.x(), 1200 + 0.325 * 385.6, kEps);
    EXPECT_NEAR(running.time, run / 2, kEps);

    // Halfway through the jump of 0.35 s he has made three quarters of the rise, 60.66 of 80.88
    // points, and is lifted another 4.8. The climbing pose is already in use, but its time and
    // phase stay at 0 until the climb starts.
    const ClimbSample jumping = plan.at(run + 0.175);
    EXPECT_EQ(jumping.phase, ClimbPhase::jump);
    EXPECT_NEAR(jumping.feet.x(), 1585.6, kEps);
    EXPECT_NEAR(jumping.feet.y(), 950 - 0.75 * plan.jumpRise() - 4.8, kEps);
    EXPECT_EQ(jumping.state, MascotState::climb);
    EXPECT_EQ(jumping.time, 0);
    EXPECT_EQ(jumping.runPhase, 0);

    const ClimbSample climbing = plan.at(jumpEnd + plan.climbTime() / 2);
    EXPECT_EQ(climbing.phase, ClimbPhase::climb);
    // 13.5 steps: 324 units, halfway through a step.
    EXPECT_NEAR(climbing.feet.y(), 950 - plan.jumpRise() - 0.48 * 324, 1e-6);
    // Each climbing step turns the phase by 2 pi, so 13.5 steps give 27 pi, and the 27 steps of
    // the whole climb give the 54 pi kept while he hangs.
    EXPECT_NEAR(*climbing.runPhase, 27 * kPi, 1e-6);
    EXPECT_NEAR(climbing.time, plan.climbTime() / 2, kEps);

    // Hanging shifts him 2.88 points in from the edge and turns him away from it. The blend from
    // the climbing pose takes 0.3 s, so it stands at one half here.
    const ClimbSample hanging = plan.at(climbEnd + 0.15);
    EXPECT_EQ(hanging.phase, ClimbPhase::hang);
    EXPECT_NEAR(hanging.feet.x(), 1582.72, kEps);
    EXPECT_NEAR(hanging.feet.y(), 558.08, kEps);
    EXPECT_EQ(hanging.facing, -1);
    EXPECT_EQ(hanging.state, MascotState::hang);
    EXPECT_NEAR(hanging.tilt, 0.06 * std::sin(2.4 * 0.15), 1e-9);
    EXPECT_EQ(hanging.blendFrom, MascotState::climb);
    EXPECT_NEAR(hanging.blendFromTime, plan.climbTime(), kEps);
    EXPECT_NEAR(hanging.blend, 0.5, 1e-9);
    EXPECT_NEAR(*hanging.runPhase, 54 * kPi, 1e-9);
    // Long after those 0.3 s the blend stays at 1 and does not grow further.
    EXPECT_EQ(plan.at(climbEnd + 1).blend, 1);

    // Steps of 1/16 s have an exact binary value, so the clock adds up without rounding and can be
    // compared with EXPECT_EQ below.
    advanceTo(plan, ClimbPhase::hang);
    plan.advance(1.0 / 16);
    EXPECT_TRUE(plan.release());
    const double releasedAt = plan.clock();
    // release() alone reports no phase; the next advance does. The start of the fall is still
    // dated to the clock at the release and not to the end of that step.
    EXPECT_EQ(plan.advance(1.0 / 16), Phases{ClimbPhase::fall});
    ASSERT_TRUE(plan.fallStart());
    EXPECT_EQ(*plan.fallStart(), releasedAt);
    EXPECT_EQ(plan.fallFrom(), QPointF(1582.72, 558.08));
    // 442.72 across and 109.92 down to (1140, 668).
    EXPECT_NEAR(plan.fallTime(), 0.6 * std::sqrt(109.92 / 1800) + 0.45 + 442.72 / 3000, 1e-9);
    // The fall takes about 0.148 + 0.45 + 0.148 = 0.746 s, and the landing adds 0.35 s.
    EXPECT_NEAR(*plan.landEnd(), releasedAt + plan.fallTime() + 0.35, kEps);

    const double fallEnd = releasedAt + plan.fallTime();
    const ClimbSample falling = plan.at(releasedAt + plan.fallTime() / 2);
    EXPECT_EQ(falling.phase, ClimbPhase::fall);
    // About 280.8 points. With a bulge of arc x t x (1 - t), a quarter of arc at the middle, this
    // size puts the highest point of the fall 26 points above where he let go, however deep the
    // drop is.
    const double arc = 52 + 109.92 + 2 * std::sqrt(26 * (109.92 + 26));
    EXPECT_NEAR(falling.feet.x(), (1582.72 + 1140) / 2, 1e-9);
    EXPECT_NEAR(falling.feet.y(), (558.08 + 668) / 2 - arc / 4, 1e-9);
    EXPECT_EQ(falling.facing, -1);
    EXPECT_NEAR(falling.tilt, -0.25, 1e-12);
    EXPECT_EQ(falling.emotion, MascotEmotion::scared);
    EXPECT_EQ(falling.state, MascotState::fall);
    // Halfway between 0.48 on the screen and 1 in the scene.
    EXPECT_NEAR(falling.scale, 0.74, 1e-12);
    // The falling sample carries no scene; the landing one below does.
    EXPECT_FALSE(falling.scene);

    const ClimbSample landing = plan.at(fallEnd + 0.1);
    EXPECT_EQ(landing.phase, ClimbPhase::land);
    EXPECT_EQ(landing.feet, QPointF(1140, 668));
    EXPECT_EQ(landing.facing, 1);
    EXPECT_EQ(landing.state, MascotState::leapIn);
    // The landing enters its pose at 2.05 s, so 0.1 s later it shows 2.15. After the 0.35 s of
    // landing it reaches 2.4 and stays there.
    EXPECT_NEAR(landing.time, 2.15, 1e-9);
    EXPECT_EQ(landing.emotion, MascotEmotion::none);
    EXPECT_EQ(landing.scale, 1);
    EXPECT_EQ(landing.scene, kScene);

    const ClimbSample done = plan.at(fallEnd + 0.35);
    EXPECT_EQ(done.phase, ClimbPhase::done);
    EXPECT_NEAR(done.time, 2.4, 1e-9);
    EXPECT_EQ(plan.at(fallEnd + 10).time, 2.4);
}

TEST(ClimbPlan, ReportsEveryPhaseCrossedInOrder) {
    // A quick plan is released at once: one large step runs it to the end.
    ClimbPlan quick(inputs(true, {1600, 1000}, {800, 950}));
    EXPECT_EQ(quick.advance(5), (Phases{ClimbPhase::jump, ClimbPhase::climb, ClimbPhase::hang, ClimbPhase::fall,
                                        ClimbPhase::land, ClimbPhase::done}));
    // The fall is dated to the end of the climb although the step went far beyond it, so the size
    // of the steps does not change the timing.
    EXPECT_EQ(*quick.fallStart(), quick.climbEnd());
    EXPECT_EQ(quick.advance(1), Phases{});

    // Step by step every phase is reported once, in order, and a quick plan
    // falls as soon as the climb ends.
    ClimbPlan stepped(inputs(true, {1600, 1000}, {800, 950}));
    Phases seen;
    // 256 steps of 1/64 s make 4 s, enough for a whole quick plan.
    for (int i = 0; i < 256; ++i) {
        const auto entered = stepped.advance(1.0 / 64);
        seen.insert(seen.end(), entered.begin(), entered.end());
    }
    EXPECT_EQ(seen, (Phases{ClimbPhase::jump, ClimbPhase::climb, ClimbPhase::hang, ClimbPhase::fall, ClimbPhase::land,
                            ClimbPhase::done}));
    EXPECT_EQ(*stepped.fallStart(), stepped.climbEnd());

    // A step from the hang to past the end reports them all.
    ClimbPlan hanging(inputs(false, {1600, 1000}, {1200, 950}));
    advanceTo(hanging, ClimbPhase::hang);
    hanging.release();
    EXPECT_EQ(hanging.advance(4), (Phases{ClimbPhase::fall, ClimbPhase::land, ClimbPhase::done}));

    // Nothing moves on a step that is not above zero.
    EXPECT_EQ(hanging.advance(0), Phases{});
    EXPECT_EQ(hanging.advance(-1), Phases{});
}

TEST(ClimbPlan, ALongPlanHangsUntilReleased) {
    ClimbPlan plan(inputs(false, {1600, 1000}, {1200, 950}));
    // The climb is over after about 6.66 s, so he hangs for more than 93 s here without falling.
    for (int i = 0; i < 100 * 16; ++i) plan.advance(1.0 / 16);
    EXPECT_EQ(plan.phase(), ClimbPhase::hang);
    EXPECT_FALSE(plan.fallStart());
    EXPECT_FALSE(plan.landEnd());

    // Released early, during the climb: he falls the moment the climb ends.
    ClimbPlan early(inputs(false, {1600, 1000}, {1200, 950}));
    advanceTo(early, ClimbPhase::climb);
    // The release is remembered and does not cut the climb short.
    early.release();
    while (early.clock() < early.climbEnd()) early.advance(1.0 / 16);
    EXPECT_EQ(*early.fallStart(), early.climbEnd());
}

TEST(ClimbPlan, ALaterSceneMovesTheEndOfTheFall) {
    ClimbPlan plan(inputs(true, {1600, 1000}, {800, 950}));
    plan.advance(1.0 / 16);
    // Fine steps stop soon after the fall begins, so the scene below changes while he is in the
    // air.
    advanceTo(plan, ClimbPhase::fall, 1.0 / 64);
    const double fallTime = plan.fallTime();
    // A scene is 280 units wide, so 140 points give 0.5 a unit. His feet belong at its middle, 400
    // + 70 = 470, and 12 units above its bottom, 290 - 6 = 284.
    const QRectF moved(400, 100, 140, 190);
    plan.setScene(moved);
    // Half a design unit a point now: feet 6 points above the scene's bottom.
    EXPECT_EQ(plan.targetFeet(), QPointF(470, 284));
    EXPECT_EQ(plan.targetUnit(), 0.5);
    // The fall keeps the duration it began with; a new scene changes where it ends, not when.
    const double end = *plan.fallStart() + fallTime;
    EXPECT_EQ(plan.fallTime(), fallTime);
    const ClimbSample atEnd = plan.at(end - 1e-9);
    EXPECT_NEAR(atEnd.feet.x(), 470, 1e-5);
    EXPECT_NEAR(atEnd.feet.y(), 284, 1e-4);
    EXPECT_NEAR(atEnd.scale, 0.5, 1e-6);
    const ClimbSample landed = plan.at(end + 0.1);
    EXPECT_EQ(landed.scene, moved);
}

TEST(ClimbPlan, ASceneOfNoWidthShrinksHimToNothing) {
    ClimbPlan::Inputs in = inputs(true, {1600, 1000}, {800, 950});
    // A width of 0 gives 0 points a unit, so the 12 units below his feet vanish as well and they
    // come down on the scene's bottom, 300 + 380 = 680.
    in.scene = QRectF(1200, 300, 0, 380);
    ClimbPlan plan(in);
    plan.advance(5);
    EXPECT_EQ(plan.targetUnit(), 0);
    EXPECT_EQ(plan.targetFeet(), QPointF(1200, 680));
    const ClimbSample done = plan.at(plan.clock());
    EXPECT_EQ(done.phase, ClimbPhase::done);
    EXPECT_EQ(done.scale, 0);
    // An infinite fall time would keep the plan from ever reaching done.
    EXPECT_TRUE(std::isfinite(plan.fallTime()));
}

}  // namespace
}  // namespace zivo::buddy_stage

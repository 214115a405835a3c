/*
 * Checks how a mascot moves along a horizontal strip: where he may stand, how his trips speed up
 * and brake, and which events may break them off. The tests build a motion on scripted random
 * draws, give it a width, start something and then run frames by hand, so places and times come
 * out as known numbers. A frame is a layout followed by a tick, so the tick works with the zone of
 * the current width. Trips either wander or are directed to his home or to the side, and several
 * later tests check what happens when the two meet.
 */
#include "app/buddy_stage/buddy_motion.h"

#include "app/buddy_stage/tests/scripted_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotState;

// At 1000 points without a roam record: zone 507.6..957.6, home 800.1.
constexpr double kWidth = 1000;
// The right end lies 42.4 points inside the strip: 1000 - 42.4 = 957.6. The span is 45 percent of
// the width, 450 points, and home lies 65 percent along it: 507.6 + 0.65 x 450 = 800.1.
constexpr double kLeft = 507.6;
constexpr double kRight = 957.6;
constexpr double kHome = 800.1;

// Holds the random source together with the motion that draws from it. The constructor already
// lays out the width, so a test starts with him standing at home.
struct Placed {
    // The motion draws its first delay while it is built, and 0.5 is the neutral draw: with the
    // default jitter of 0.5 the factor is 1 - 0.5 + 2 x 0.5 x 0.5 = 1, so the first decision is
    // due after exactly mischiefSeconds.
    explicit Placed(BuddyMotionConfig config = {}, double width = kWidth)
        : random({0.5}), motion(config, random.source()) {
        motion.layout(width);
    }
    // Frames of dt as the runner gives them: a layout, then a tick.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            // Handing back the current width is no resize, but it still applies the limits on his
            // place in every frame.
            motion.layout(motion.width());
            motion.tick(dt);
        }
    }
    // Frames until a homecoming ends, at most `seconds` of them.
    bool untilArrived(double seconds = 60) {
        // Arrival is checked after each frame, so a place read afterwards is the one he had when
        // he got home. False means that the time ran out.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            frames(1);
            if (motion.arrived()) return true;
        }
        return false;
    }
    // Must stay declared before the motion: members are built in this order, and the motion's
    // constructor takes this source.
    ScriptedRandom random;
    BuddyMotion motion;
};

// Without a roam the zone follows the width. With one, left, right and home come from the record
// and are then forced into order.
struct ZoneCase {
    const char* name;
    double width;
    std::optional<BuddyRoam> roam;
    double left, right, home;
};

TEST(BuddyMotionTest, ZoneAndHomeFollowTheStripOrTheRoamRecord) {
    // At 2000 points 45 percent would be 900, so the span stops at 560, and home is 1397.6 + 0.65
    // x 560 = 1761.6. At 60 points the right end would be 17.6, left of the 42.4 margin, so zone
    // and home shrink to that one point. A roam whose right lies before its left shrinks to the
    // left value.
    const ZoneCase cases[] = {
        {"along the bottom of the screen", 1000, std::nullopt, kLeft, kRight, kHome},
        {"wide strip, span capped at 560", 2000, std::nullopt, 1397.6, 1957.6, 1761.6},
        {"narrower than its margins", 60, std::nullopt, 42.4, 42.4, 42.4},
        {"no width", 0, std::nullopt, 42.4, 42.4, 42.4},
        {"roam record", 1000, BuddyRoam{100, 300, 250}, 100, 300, 250},
        {"home beyond the roam", 1000, BuddyRoam{100, 300, 500}, 100, 300, 300},
        {"right before left", 1000, BuddyRoam{300, 100, 50}, 300, 300, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Placed p({.roam = c.roam}, c.width);
        EXPECT_NEAR(p.motion.zone().left, c.left, 1e-9);
        EXPECT_NEAR(p.motion.zone().right, c.right, 1e-9);
        EXPECT_NEAR(p.motion.home(), c.home, 1e-9);
        EXPECT_NEAR(*p.motion.x(), c.home, 1e-9) << "the first layout puts him at home";
    }
}

struct SpeedCase {
    double speed;
    double walkStep, walkCadence, runStep, runCadence;
};

TEST(BuddyMotionTest, SpeedsScaleWithTheSettingWithinTheirLimits) {
    // Step and cadence each grow with the square root of speed / 80 and are limited separately. At
    // 100 the root of 1.25 is about 1.118, so the walking cadence would be 2.01 and stops at 2.0,
    // while the other three values are still within their limits.
    const SpeedCase cases[] = {
        {80, 17.28, 1.8, 24, 2.9},
        {40, 14.688, 1.6, 20.4, 2.5},  // slow: the lower limits
        {160, 21.6, 2.0, 33.6, 3.4},   // fast: the upper limits
        {2000, 21.6, 2.0, 33.6, 3.4},  // the factor stops at 4
        {10, 14.688, 1.6, 20.4, 2.5},  // and at 0.25
        {100, 17.28 * std::sqrt(1.25), 2.0, 24 * std::sqrt(1.25), 2.9 * std::sqrt(1.25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        Placed p({.speed = c.speed});
        EXPECT_NEAR(p.motion.walkStep(), c.walkStep, 1e-9);
        EXPECT_NEAR(p.motion.walkCadence(), c.walkCadence, 1e-9);
        EXPECT_NEAR(p.motion.walkSpeed(), c.walkStep * c.walkCadence, 1e-9);
        EXPECT_NEAR(p.motion.runStep(), c.runStep, 1e-9);
        EXPECT_NEAR(p.motion.runCadence(), c.runCadence, 1e-9);
        EXPECT_NEAR(p.motion.runSpeed(), c.runStep * c.runCadence, 1e-9);
    }
}

TEST(BuddyMotionTest, TripsPauseAccelerateBrakeAndStopExactlyAtTheirTarget) {
    struct TripCase {
        const char* name;
        std::function<void(BuddyMotion&)> start;
        double pause;
        BuddyGait gait;
    };
    // From home at 800.1 the two wander trips end at 680.1 and 660.1, inside the zone, so they
    // keep their full length. The homecoming starts at 600, and 200.1 points are few enough to
    // walk.
    const TripCase cases[] = {
        {"wander walk", [](BuddyMotion& m) { m.walk(120, -1); }, 0.22, BuddyGait::walk},
        {"wander run", [](BuddyMotion& m) { m.run(140, -1); }, 0.22, BuddyGait::run},
        {"side run", [](BuddyMotion& m) { m.runToSide(); }, 0.12, BuddyGait::run},
        {"homecoming", [](BuddyMotion& m) { m.enterAt(false, 600); }, 0.12, BuddyGait::walk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Placed p;
        c.start(p.motion);
        EXPECT_EQ(p.motion.gait(), c.gait);
        EXPECT_DOUBLE_EQ(p.motion.startDelay(), c.pause);
        const double start = *p.motion.x();
        const double target = p.motion.target();
        const double sign = p.motion.direction();
        // Nothing moves during the pause.
        const int pauseFrames = int(std::floor(c.pause / 0.01));
        // The count is rounded down so that these frames stay within the pause: 22 of them for
        // 0.22 s, 12 for 0.12 s.
        p.frames(pauseFrames, 0.01);
        EXPECT_DOUBLE_EQ(*p.motion.x(), start);
        double last = start;
        double topSpeed = 0;
        int frames = 0;
        // A trip ends with a change of gait. The frame limit turns a trip that does not end into a
        // failed idle check below instead of a hanging test.
        while (p.motion.gait() == c.gait && frames < 10000) {
            p.frames(1, 0.01);
            ++frames;
            const double x = *p.motion.x();
            // Multiplying by the direction lets one comparison serve trips to the left and to the
            // right.
            EXPECT_GE((x - last) * sign, 0) << "never backwards";
            EXPECT_LE((x - target) * sign, 1e-9) << "never past the target";
            // Under way he keeps at least 3 points a second, so braking cannot fade out just short
            // of the target. Frames before he has left the start, and the one that ends the trip,
            // are exempt.
            if (p.motion.gait() == c.gait && x != start) {
                EXPECT_GE(p.motion.currentSpeed(), 3);
            }
            topSpeed = std::max(topSpeed, p.motion.currentSpeed());
            last = x;
        }
        EXPECT_EQ(p.motion.gait(), BuddyGait::idle);
        // The trip has to end on the target itself, since later trips and the homecoming check
        // build on his exact place.
        EXPECT_DOUBLE_EQ(*p.motion.x(), target);
        const double cap = c.gait == BuddyGait::run ? p.motion.runSpeed() : p.motion.walkSpeed();
        EXPECT_LE(topSpeed, cap + 1e-9);
        EXPECT_GT(topSpeed, 0.5 * cap) << "he does speed up";
    }
}

TEST(BuddyMotionTest, TheFirstStepsAccelerateAtFullSpeedOverTheRampTime) {
    Placed p;
    p.motion.walk(150, -1);
    // Three frames take 0.3 s. The 0.08 s beyond the pause is dropped, so the fourth frame is the
    // first one with any speed.
    p.frames(3, 0.1);  // the 0.22 s pause
    p.frames(1, 0.1);
    // The full 31.104 points a second are reached in 0.45 s, so 0.1 s gives 6.912. He moves with
    // the new speed, which makes 0.6912 points in this frame. A step of 17.28 points advances the
    // phase by pi, so the phase is now 0.04 pi.
    EXPECT_NEAR(p.motion.currentSpeed(), 31.104 / 0.45 * 0.1, 1e-9);
    EXPECT_NEAR(*p.motion.x(), kHome - 31.104 / 0.45 * 0.1 * 0.1, 1e-9);
    EXPECT_NEAR(p.motion.runPhase(), 31.104 / 0.45 * 0.01 / 17.28 * std::numbers::pi, 1e-9);
    EXPECT_LT(p.motion.lean(), 0) << "leaning left, the way he goes";
}

TEST(BuddyMotionTest, AWanderThatLeavesTheZoneIsMirroredOrClamped) {
    struct EndCase {
        const char* name;
        double from, distance, sign;
        std::optional<double> target;  // none: the trip does not start
    };
    // An end outside the zone is first tried in the other direction and then clamped on the side
    // asked for. 940 + 100 passes 957.6 and becomes 840. From 700 both 220 and 1180 are outside,
    // so he goes to the left end. From 955 the clamp leaves 2.6 points, less than the 4 a trip
    // needs, so he stays where he is.
    const EndCase cases[] = {
        {"inside", 800, 100, 1, 900},
        {"mirrored", 940, 100, 1, 840},
        {"mirrored to the right", 520, 100, -1, 620},
        {"clamped", 700, 480, -1, kLeft},
        {"clamped under 4 points", 955, 500, 1, std::nullopt},
        {"zero sign goes right", 800, 50, 0, 850},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Placed p;
        p.motion.setX(c.from);
        p.motion.walk(c.distance, c.sign);
        if (c.target) {
            EXPECT_EQ(p.motion.gait(), BuddyGait::walk);
            EXPECT_NEAR(p.motion.target(), *c.target, 1e-9);
            EXPECT_EQ(p.motion.facing(), *c.target > c.from ? 1 : -1);
        } else {
            EXPECT_EQ(p.motion.gait(), BuddyGait::idle);
            EXPECT_EQ(p.motion.shownState(), MascotState::idle);
            EXPECT_DOUBLE_EQ(*p.motion.x(), c.from);
        }
    }
}

TEST(BuddyMotionTest, ActIsIgnoredDuringADirectedTripButARunAwayStillStarts) {
    Placed p;
    // He enters 46.08 points beyond the right end. That is 245.98 points from home, so he walks.
    p.motion.enterAt(false, 1046.08);
    ASSERT_TRUE(p.motion.directed());
    p.motion.act(MascotState::wink);
    EXPECT_EQ(p.motion.gait(), BuddyGait::walk);
    // A giggle is turned away like the wink above and the walk goes on, while a run-away may break
    // off a directed trip.
    p.motion.react(MascotState::giggle);
    EXPECT_EQ(p.motion.shownState(), MascotState::walk);
    p.motion.react(MascotState::runAway);
    EXPECT_EQ(p.motion.gait(), BuddyGait::run);
    EXPECT_EQ(p.motion.shownState(), MascotState::runAway);
}

TEST(BuddyMotionTest, ActsPlayTheirDurationInPlace) {
    Placed p;
    p.motion.act(MascotState::wink);
    EXPECT_EQ(p.motion.gait(), BuddyGait::act);
    EXPECT_DOUBLE_EQ(p.motion.actLeft(), 1.6);
    // A wink lasts 1.6 s. After 15 frames 1.5 s have passed and he still acts; two more make 1.7
    // s. Staying 0.1 s clear of the end on both sides keeps rounding out of the result.
    p.frames(15, 0.1);
    EXPECT_EQ(p.motion.gait(), BuddyGait::act);
    p.frames(2, 0.1);
    EXPECT_EQ(p.motion.gait(), BuddyGait::idle);
    EXPECT_DOUBLE_EQ(*p.motion.x(), kHome);
    p.motion.act(MascotState::listen);
    EXPECT_DOUBLE_EQ(p.motion.actLeft(), 1.5) << "a state without a duration acts 1.5 s";
}

TEST(BuddyMotionTest, ARunAwayTurnsFromAZoneEndItIsNear) {
    struct RunAwayCase {
        double x, facing;
        double direction;
    };
    // A near end outweighs the way he faces: 560 is 52.4 points from the left end and 900 is 57.6
    // from the right one. 800 is still 157.6 points from the right end, so there he just turns
    // round.
    const RunAwayCase cases[] = {
        {800, 1, -1},  // away from where he looks
        {700, -1, 1},
        {560, 1, 1},    // facing right, but the left end is near
        {900, -1, -1},  // facing left, but the right end is near
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Placed p;
        // Facing comes from a trip, so he starts ten points behind the wanted place and walks to
        // it. The 200 frames below give him 3.33 s for the pause and the walk.
        p.motion.setX(c.x - c.facing * 10);
        p.motion.walk(10, c.facing);  // to face that way
        p.frames(200);
        ASSERT_EQ(p.motion.facing(), c.facing);
        p.motion.react(MascotState::runAway);
        EXPECT_EQ(p.motion.direction(), c.direction);
        EXPECT_DOUBLE_EQ(p.motion.startDelay(), 0.22);
    }
}

TEST(BuddyMotionTest, AHomecomingWalksUpTo288PointsAndRunsBeyond) {
    // This roam puts home at 500 with room to spare, so both starts lie inside the zone. The limit
    // itself, 288, still counts as a walk.
    for (const auto& [offset, gait] : {std::pair{288.0, BuddyGait::walk}, std::pair{289.0, BuddyGait::run}}) {
        Placed p({.roam = BuddyRoam{0, 1000, 500}});
        p.motion.setX(500 - offset);
        p.motion.comeHome();
        EXPECT_EQ(p.motion.gait(), gait) << offset;
        EXPECT_TRUE(p.motion.homing());
    }
    Placed near;
    near.motion.setX(kHome + 3);
    near.motion.comeHome();
    EXPECT_TRUE(near.motion.arrived()) << "less than 4 points from home he is there at once";
    EXPECT_FALSE(near.motion.directed());
    EXPECT_DOUBLE_EQ(*near.motion.x(), kHome);
}

TEST(BuddyMotionTest, ASideRunWaitsThenComesHome) {
    Placed p;
    p.motion.runToSide();
    EXPECT_NEAR(p.motion.target(), 957.6, 1e-9);
    EXPECT_EQ(p.motion.shownState(), MascotState::runAway);
    while (p.motion.gait() == BuddyGait::run) p.frames(1);
    EXPECT_DOUBLE_EQ(*p.motion.returnDelay(), 3.5);
    // The wait of 3.5 s must not be over yet. untilArrived then covers the rest of it and the
    // 157.5 points back home.
    p.frames(200);  // 3.33 s
    EXPECT_EQ(p.motion.gait(), BuddyGait::idle);
    EXPECT_TRUE(p.untilArrived());
    EXPECT_DOUBLE_EQ(*p.motion.x(), kHome);

    Placed there;
    // With nowhere to run the wait begins at once; without it he would stay at the side.
    there.motion.setX(957.6);
    there.motion.runToSide();
    EXPECT_EQ(there.motion.gait(), BuddyGait::idle) << "already at the side";
    EXPECT_DOUBLE_EQ(*there.motion.returnDelay(), 3.5);
    EXPECT_TRUE(there.untilArrived());
}

TEST(BuddyMotionTest, LayoutsKeepHimInsideExceptOnADirectedTrip) {
    Placed p;
    // setX takes the place as given, even outside the zone. It is the next layout that moves him.
    p.motion.setX(300);
    p.motion.layout(kWidth);
    EXPECT_DOUBLE_EQ(*p.motion.x(), kLeft) << "standing: into the zone";
    p.motion.setX(300);
    // From 300 both 250 and the mirrored 350 lie left of the zone, so the walk is clamped to 507.6
    // and leads him back in. Until he gets there the layout holds him only to 0..1000; pulling him
    // to the zone would make him jump.
    p.motion.walk(50, -1);
    p.motion.layout(kWidth);
    EXPECT_DOUBLE_EQ(*p.motion.x(), 300) << "walking: on the strip is enough";
    p.motion.setX(1200);
    p.motion.layout(kWidth);
    EXPECT_DOUBLE_EQ(*p.motion.x(), kWidth);
    // Both starts lie 46.08 points off the strip, where a wandering walk would be pulled back. The
    // single frame falls into the starting pause, so his place is still exact. From 1046.08 home
    // is near enough to walk, so there it is the true argument that makes him run.
    for (const double entry : {-46.08, 1046.08}) {
        Placed entering;
        entering.motion.enterAt(true, entry);
        entering.frames(1);
        EXPECT_DOUBLE_EQ(*entering.motion.x(), entry) << "an entry runs in from beyond the end";
        EXPECT_EQ(entering.motion.gait(), BuddyGait::run);
    }
}

TEST(BuddyMotionTest, NothingMovesOnAStripWithoutWidth) {
    // Ten seconds of frames pass, yet without a width not even the starting pause counts down, so
    // the trip waits unchanged.
    for (const double width : {0.0, -50.0}) {
        Placed p({}, width);
        p.motion.enterAt(true, 300);
        p.frames(600);
        EXPECT_DOUBLE_EQ(*p.motion.x(), 300);
        EXPECT_DOUBLE_EQ(p.motion.startDelay(), 0.12);
        EXPECT_FALSE(p.motion.arrived());
    }
}

// Wander decisions draw, in order: the next decision's delay, r1, the
// homeward side, then the amount of the chosen activity.
TEST(BuddyMotionTest, WanderDecisionsFollowTheirDraws) {
    struct DecisionCase {
        const char* name;
        std::initializer_list<double> draws;  // after the delay's draw
        BuddyGait gait;
        MascotState shown;
        double target;
    };
    // r1 picks the activity: here 0.05 runs, 0.2 acts and 0.5 walks. An act uses up a draw for the
    // side as well, though it stays in place, so every case needs three draws after the delay.
    const DecisionCase cases[] = {
        // 160 + 160 x 0.5 = 240 to the right leaves the zone: mirrored.
        {"run", {0.05, 0.1, 0.5}, BuddyGait::run, MascotState::run, kHome - 240},
        // wink and stickyNote are the two acts in place: 0.6 x 2 picks the second.
        {"act", {0.2, 0.9, 0.6}, BuddyGait::act, MascotState::stickyNote, kHome},
        // 17.28 x (4 + 5 x 0.2) = 86.4, home is near: a draw below 0.5 goes right.
        {"walk", {0.5, 0.3, 0.2}, BuddyGait::walk, MascotState::walk, kHome + 86.4},
        {"walk left", {0.5, 0.7, 0.2}, BuddyGait::walk, MascotState::walk, kHome - 86.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Placed p({.mischiefSeconds = 10});
        EXPECT_DOUBLE_EQ(p.motion.nextMischief(), 10) << "10 x (1 - 0.5 + 2 x 0.5 x 0.5)";
        p.random.add({0.0});  // the next delay: 10 x 0.5 = 5
        p.random.add(c.draws);
        // 9.9 s stop just short of the decision due at 10 s. The last frame is 0.2 s long to pass
        // that point clearly, whatever rounding the 99 steps have added up.
        p.frames(99, 0.1);
        EXPECT_EQ(p.motion.gait(), BuddyGait::idle);
        p.frames(1, 0.2);
        // The script has to be used up: one draw more or fewer would shift what the following
        // values decide.
        EXPECT_EQ(p.random.left(), 0u);
        EXPECT_DOUBLE_EQ(p.motion.nextMischief(), 5);
        EXPECT_EQ(p.motion.gait(), c.gait);
        EXPECT_EQ(p.motion.shownState(), c.shown);
        if (c.gait != BuddyGait::act) {
            EXPECT_NEAR(p.motion.target(), c.target, 1e-9);
        }
    }
}

TEST(BuddyMotionTest, AFarWanderGoesHomewardSevenTimesInTen) {
    // At 600 home is 200.1 points to the right, which counts as far, so the side is weighted with
    // its limit at 0.7. Both ends, 686.4 and 513.6, lie inside the zone, so no mirroring can hide
    // the choice.
    for (const auto& [draw, target] : {std::pair{0.69, 600 + 86.4}, std::pair{0.7, 600 - 86.4}}) {
        Placed p({.mischiefSeconds = 3, .jitter = 0});
        p.motion.setX(600);
        // A jitter of 0 ignores the draw for the delay but still takes it, so the side is decided
        // by the third value.
        p.random.add({0.5, 0.5, draw, 0.2});
        p.frames(31, 0.1);
        EXPECT_NEAR(p.motion.target(), target, 1e-9) << draw;
    }
}

TEST(BuddyMotionTest, ScheduledDecisionsComeNoSoonerThanASecond) {
    // The formula gives 1 x (1 - 1 + 2 x 1 x 0) = 0 seconds here, and the lower limit raises it to
    // 1.
    ScriptedRandom random({0.0});
    BuddyMotion motion({.mischiefSeconds = 1, .jitter = 1}, random.source());
    EXPECT_DOUBLE_EQ(motion.nextMischief(), 1);
    // With the jitter held to 1 the delay is 100 x 1.98 = 198 s.
    ScriptedRandom spread({0.99});
    BuddyMotion wide({.mischiefSeconds = 100, .jitter = 3}, spread.source());
    EXPECT_DOUBLE_EQ(wide.nextMischief(), 100 * (1 - 1 + 2 * 0.99)) << "jitter counts at most 1";
}

// A tap's run-away during a homecoming is a wander trip: it ended away from
// home while the homecoming's flag was still set, and he stood there for good.
TEST(BuddyMotionTest, ARunAwayDuringAHomecomingStillEndsAtHome) {
    Placed p;
    p.motion.enterAt(false, 1046.08);
    // Half a second covers the 0.12 s pause and a little of the walk, so the homecoming is well
    // under way when the tap comes.
    p.frames(30);
    p.motion.react(MascotState::runAway);
    ASSERT_EQ(p.motion.shownState(), MascotState::runAway);
    while (p.motion.gait() == BuddyGait::run) p.frames(1);
    // Guards the test itself: if the run-away happened to end near home, the checks below would
    // prove nothing.
    ASSERT_GT(std::abs(*p.motion.x() - kHome), 6) << "the run-away ended away from home";
    EXPECT_TRUE(p.untilArrived(20));
    EXPECT_DOUBLE_EQ(*p.motion.x(), kHome);
    EXPECT_FALSE(p.motion.directed());
    EXPECT_FALSE(p.motion.homing());
}

// A strip that narrows during a homecoming moves his home away from the
// trip's end.
TEST(BuddyMotionTest, AStripNarrowingDuringAHomecomingStillEndsAtTheNewHome) {
    Placed p;
    p.motion.enterAt(false, 1046.08);
    p.frames(30);
    // At 800 points the zone is 397.6..757.6 and home is 397.6 + 0.65 x 360 = 631.6. The trip was
    // aimed at 800.1, which is now off the strip, so ending it there would leave him outside.
    p.motion.layout(800);
    const double home = p.motion.home();
    ASSERT_NEAR(home, 631.6, 1e-9);
    EXPECT_TRUE(p.untilArrived(30));
    EXPECT_DOUBLE_EQ(*p.motion.x(), home);
    EXPECT_FALSE(p.motion.directed());
}

TEST(BuddyMotionTest, HoldStopsHimWhereHeIs) {
    Placed p;
    p.motion.walk(100, 1);
    // 40 frames are 0.67 s, well past the 0.22 s pause, so the hold meets him in motion.
    p.frames(40);
    const double x = *p.motion.x();
    // hold() draws a fresh delay, so the value must be queued before the call. It gives 45 x 0.75
    // = 33.75 s.
    p.random.add({0.25});
    p.motion.hold();
    EXPECT_EQ(p.motion.gait(), BuddyGait::idle);
    EXPECT_EQ(p.motion.currentSpeed(), 0);
    EXPECT_EQ(p.motion.lean(), 0);
    EXPECT_DOUBLE_EQ(*p.motion.x(), x);
    EXPECT_DOUBLE_EQ(p.motion.nextMischief(), 45 * (0.5 + 0.25));
}

}  // namespace
}  // namespace zivo::buddy_stage

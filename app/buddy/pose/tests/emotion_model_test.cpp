/*
 * Checks what a mood does to a pose at a given time into the mood: some fields it replaces, others
 * it only raises. `moodAt` lays the mood over a copy of a start pose and returns the result, while
 * the mouth shape and the eyelid closure are asked for separately, without a pose. The last two
 * tests stand apart and cover the late-night hours and the mood that each moment calls for.
 */
#include "app/buddy/pose/emotion_model.h"
#include "app/buddy/model/buddy_moment.h"
#include "app/buddy/pose/tests/pose_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zivo::buddy {
namespace {

// Takes the start pose by value, so a caller can use the same one again: the blushing pose further
// down still holds its 2 when the second mood is laid over it.
Pose moodAt(MascotEmotion emotion, double t, Pose pose = {}) {
    applyEmotionToPose(pose, emotion, t);
    return pose;
}

TEST(EmotionModel, NoneLeavesEveryFieldAlone) {
    Pose pose;
    pose.bodyY = -3;
    pose.eyes = Eyes::wink;
    const Pose before = pose;
    applyEmotionToPose(pose, MascotEmotion::none, 2.5);
    // Compares field by field, so a reset to defaults would show in the body offset and the wink
    // set above.
    for (const PoseField& field : poseFields())
        EXPECT_EQ(fieldText(pose, field), fieldText(before, field)) << field.name;
    EXPECT_FALSE(emotionMouth(MascotEmotion::none, 2.5));
    EXPECT_EQ(eyelidClosure(MascotEmotion::none, 2.5), 0);
}

TEST(EmotionModel, FaceOfEachMood) {
    struct Case {
        MascotEmotion emotion;
        Eyes eyes;
        Mouth mouth;
        Brows brows;
    };
    const Case cases[] = {
        {MascotEmotion::happy, Eyes::happy, Mouth::grin, Brows::normal},
        {MascotEmotion::excited, Eyes::happy, Mouth::laugh, Brows::raised},
        {MascotEmotion::proud, Eyes::happy, Mouth::smirk, Brows::raised},
        {MascotEmotion::surprised, Eyes::wide, Mouth::o, Brows::raised},
        {MascotEmotion::grumpy, Eyes::cross, Mouth::pout, Brows::cross},
        {MascotEmotion::sad, Eyes::open, Mouth::pout, Brows::worried},
        {MascotEmotion::sleepy, Eyes::closed, Mouth::o, Brows::normal},
        {MascotEmotion::shy, Eyes::happy, Mouth::smile, Brows::normal},
        {MascotEmotion::love, Eyes::happy, Mouth::grin, Brows::normal},
        {MascotEmotion::scared, Eyes::wide, Mouth::shout, Brows::worried},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mascotEmotionName(c.emotion).toStdString());
        Pose start;
        // No row expects squeezed eyes, so a mood that left the eyes alone would fail its row.
        start.eyes = Eyes::squeeze;
        start.mouth = Mouth::smirk;
        const Pose pose = moodAt(c.emotion, 0.7, start);
        EXPECT_EQ(pose.eyes, c.eyes);
        EXPECT_EQ(pose.mouth, c.mouth);
        EXPECT_EQ(pose.brows, c.brows);
    }
}

TEST(EmotionModel, MotionOfEachMoodAtItsTimes) {
    struct Case {
        MascotEmotion emotion;
        double t;
        const char* field;
        double value;
    };
    const double pi = std::numbers::pi;
    // Moving parts are written as their formula at the row's time: scared at 1 s shakes by 1.1 *
    // sin(47.0), about 0.136.
    const Case cases[] = {
        {MascotEmotion::excited, pi / 18, "bodyY", -5},  // the top of a hop
        {MascotEmotion::proud, 3, "scaleY", 1.025},
        {MascotEmotion::proud, 3, "headTilt", -0.08},
        {MascotEmotion::sad, 3, "headTilt", 0.16},
        {MascotEmotion::sad, 3, "headBob", 2},
        {MascotEmotion::sad, 3, "scaleY", 0.97},
        {MascotEmotion::sad, 3, "bodyY", 1.5},
        {MascotEmotion::bored, 1, "tilt", 0.02 * std::sin(0.8)},
        {MascotEmotion::bored, 1, "headTilt", 0.1},
        {MascotEmotion::sleepy, 1, "tilt", 0.04 * std::sin(0.7)},
        {MascotEmotion::sleepy, 1, "tiltPivotY", 0},  // sways about the feet
        {MascotEmotion::sleepy, 1, "headTilt", 0.2 + 0.06 * std::sin(0.7)},
        {MascotEmotion::sleepy, 1, "headBob", 1.5},
        {MascotEmotion::sleepy, 1, "mouthOpen", 0.4},
        {MascotEmotion::shy, 1, "headTilt", 0.12},
        {MascotEmotion::shy, 1, "gazeX", -0.6},
        {MascotEmotion::shy, 1, "blush", 2.2},
        {MascotEmotion::love, pi / 10, "bodyY", -2},
        {MascotEmotion::love, 1, "blush", 2},
        {MascotEmotion::scared, 1, "bodyX", 1.1 * std::sin(47.0)},
        {MascotEmotion::scared, 1, "mouthOpen", 0.7},
        {MascotEmotion::excited, 1, "blush", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mascotEmotionName(c.emotion).toStdString() + " " + c.field);
        EXPECT_NEAR(number(moodAt(c.emotion, c.t), c.field), c.value, 1e-12);
    }
}

TEST(EmotionModel, BoredYawnsEveryFiveSeconds) {
    // At the peak of the yawn.
    const Pose peak = moodAt(MascotEmotion::bored, 4.1);
    // The yawn begins 3.4 s into each 5 s and lasts 1.4 s, so its middle lies at 3.4 + 0.7 = 4.1
    // s.
    EXPECT_EQ(peak.eyes, Eyes::closed);
    EXPECT_EQ(peak.mouth, Mouth::shout);
    EXPECT_NEAR(peak.mouthOpen, 1, 1e-12);
    EXPECT_EQ(eyelidClosure(MascotEmotion::bored, 4.1), 0.85);
    const auto mouth = emotionMouth(MascotEmotion::bored, 4.1);
    // The next lines read through the optional, so an empty one has to end the test here.
    ASSERT_TRUE(mouth);
    EXPECT_EQ(mouth->viseme, Viseme::round);
    EXPECT_NEAR(mouth->openness, 1, 1e-12);
    // Between yawns.
    const Pose calm = moodAt(MascotEmotion::bored, 1);
    EXPECT_EQ(calm.eyes, Eyes::open);
    EXPECT_EQ(calm.mouth, Mouth::pout);
    EXPECT_EQ(calm.mouthOpen, 0.3);
    EXPECT_EQ(eyelidClosure(MascotEmotion::bored, 1), 0.45);
    EXPECT_FALSE(emotionMouth(MascotEmotion::bored, 1));
    // The yawn lasts 1.4 s and comes back 5 s later.
    EXPECT_EQ(yawn(3.4), 0);
    // 9.1 is 5 + 4.1, the next peak, and 4.85 lies just past the end of the first yawn at 4.8.
    EXPECT_NEAR(yawn(9.1), 1, 1e-9);
    EXPECT_EQ(yawn(4.85), 0);
    EXPECT_GT(yawn(3.5), 0);
}

TEST(EmotionModel, HappyKeepsAStrongerBlushExcitedSetsItsOwn) {
    Pose blushing;
    blushing.blush = 2;
    // Happy takes the larger of its 1.3 and the blush already there; excited writes 1.5 even over
    // a 2.
    EXPECT_EQ(moodAt(MascotEmotion::happy, 0, blushing).blush, 2);
    EXPECT_EQ(moodAt(MascotEmotion::happy, 0).blush, 1.3);
    EXPECT_EQ(moodAt(MascotEmotion::excited, 0, blushing).blush, 1.5);
}

TEST(EmotionModel, GrumpyHuffsOnlyInTheFirstThreeTenthsOfEachCycle) {
    // The times fit a cycle of 2.2 s: 2.25 and 4.45 both fall 0.05 s into one. The sine runs on
    // the whole time, not on the time within the cycle, so at 2.25 s it is sin(67.5).
    for (const double t : {0.05, 0.25, 2.25, 4.45})
        EXPECT_NEAR(moodAt(MascotEmotion::grumpy, t).bodyX, 0.6 * std::sin(30 * t), 1e-12) << t;
    for (const double t : {0.35, 1.0, 2.15, 2.55}) EXPECT_EQ(moodAt(MascotEmotion::grumpy, t).bodyX, 0) << t;
}

TEST(EmotionModel, SurprisedRaisesTheAlarmButKeepsALargerOne) {
    EXPECT_EQ(moodAt(MascotEmotion::surprised, 0).alarm, 0.6);
    Pose urgent;
    urgent.alarm = 1;
    EXPECT_EQ(moodAt(MascotEmotion::surprised, 0, urgent).alarm, 1);
}

TEST(EmotionModel, SleepyLidsStayHeavyAndSometimesClose) {
    const double pi = std::numbers::pi;
    // With a sine of 0.9 t, this time gives sin(1.5 pi) = -1, and pi / 1.8 gives sin(pi / 2) = 1:
    // the two ends of a lid range from 0.72 to 1.
    EXPECT_EQ(eyelidClosure(MascotEmotion::sleepy, pi / 0.9 * 1.5), 0.72);  // sine at its trough
    EXPECT_NEAR(eyelidClosure(MascotEmotion::sleepy, pi / 1.8), 1, 1e-12);
    for (double t = 0; t < 20; t += 0.37) EXPECT_GE(eyelidClosure(MascotEmotion::sleepy, t), 0.72);
    EXPECT_EQ(eyelidClosure(MascotEmotion::sad, 3), 0.35);
    const auto mouth = emotionMouth(MascotEmotion::sleepy, 3);
    ASSERT_TRUE(mouth);
    // The mouth shape is not the pose's mouth: this mood's pose has an o opened by 0.4, while the
    // shape has openness 0.
    EXPECT_EQ(*mouth, (MouthShape{Viseme::mbp, 0}));
}

TEST(EmotionModel, NonFiniteTimeCountsAsTheStart) {
    const Pose pose = moodAt(MascotEmotion::scared, std::nan(""));
    // Time 0 makes the shake sin(0) = 0, whereas a NaN passed on to the sine would make `bodyX`
    // NaN.
    EXPECT_EQ(pose.bodyX, 0);
    EXPECT_EQ(yawn(std::numeric_limits<double>::infinity()), 0);
}

TEST(EmotionModel, LateNightRunsFromElevenToSixInTheMorning) {
    const QDate day(2024, 3, 9);
    // The span crosses midnight, so an hour belongs to it when it is 23 or later, or before 6. The
    // start at 23:00 is included, the end at 6:00 is not.
    EXPECT_TRUE(isLateNight(QDateTime(day, QTime(5, 59))));
    EXPECT_FALSE(isLateNight(QDateTime(day, QTime(6, 0))));
    EXPECT_FALSE(isLateNight(QDateTime(day, QTime(22, 59))));
    EXPECT_TRUE(isLateNight(QDateTime(day, QTime(23, 0))));
    EXPECT_TRUE(isLateNight(QDateTime(day, QTime(0, 30))));
}

TEST(BuddyMoment, EachMomentCallsForItsMood) {
    EXPECT_EQ(moodFor(BuddyMoment::tapped), MascotEmotion::surprised);
    EXPECT_EQ(moodFor(BuddyMoment::tappedAFew), MascotEmotion::shy);
    EXPECT_EQ(moodFor(BuddyMoment::tappedALot), MascotEmotion::love);
    EXPECT_EQ(toString(BuddyMoment::tappedAFew), QStringLiteral("BuddyMoment.tappedAFew"));
}

}  // namespace
}  // namespace zivo::buddy

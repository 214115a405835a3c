/*
 * Tests how a mascot frame becomes a look: which sprite, face, mirroring and cross-fade are
 * chosen, and when the rig takes over. The tests go through one helper that runs the pose, sprite,
 * rig and expression steps in order, and compare sprites and faces by name. Without a rig motion
 * the outcome is the sprite look alone; the fixture rig shows which states it takes over and what
 * it then clears.
 */
#include "app/buddy/sprite/boy_look.h"

#include "app/buddy/pose/idle_beat.h"
#include "app/buddy/pose/pose_library.h"
#include "app/buddy/rig/rig_motion.h"
#include "app/buddy/rig/tests/fixture_rig.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <string>

namespace zivo::buddy {
namespace {

// A missing frame or face reads as "-", so a table row can state that none is expected.
std::string nameOf(const BoyFrame* f) {
    return f ? f->name : "-";
}
std::string nameOf(const BoyFace* f) {
    return f ? f->name : "-";
}

struct Chosen {
    BoyLook look;
    Pose pose;
    RigPose rigPose;
};

// The whole selection the renderer runs for one state: pose, sprite look,
// rig look, expression.
void choose(Chosen& c, const MascotFrame& frame, RigMotion* motion) {
    computePose(c.pose, frame.state, frame.signText.has_value(), frame.runPhase, frame.stateTime, frame.clock,
                frame.facing);
    lookFor(c.look, frame.state, c.pose, frame.stateTime, frame.facing);
    applyRigLook(c.look, motion, frame.state, c.pose, frame, frame.stateTime, c.rigPose);
    applyExpression(c.look, frame.state, frame, c.pose);
}

// A clock at which the idle beat is a glance of that direction and strength
// near `strength`, searched over a fixed range so the test does not depend on
// the beat hash beyond there being one.
std::optional<double> clockWithGlance(IdleBeat beat, double strength) {
    // Steps of 5 ms over 400 s make about 80,000 probes, and the first strength within 0.01 of the
    // wanted one wins. Without a match the caller's assertion fails, rather than the test passing
    // without having checked anything.
    for (double c = 0; c < 400; c += 0.005) {
        const IdleBeatAt at = idleBeat(c);
        if (at.beat == beat && std::abs(at.strength - strength) < 0.01) return c;
    }
    return std::nullopt;
}

TEST(BoyLook, SpriteLookPerState) {
    // The expected values follow the input: the main sprite, its face, its mirroring, and the
    // sprite it fades into.
    struct Case {
        const char* what;
        MascotFrame frame;
        const char* frame_;
        const char* face;
        bool flip;
        const char* next;
    };
    const double pi = std::numbers::pi;
    // A gait cycle has eight slots of 2π/8 each. The walk starts at walk_07, so a phase just past
    // two slots has gone through walk_07 and walk_08 and wraps to walk_01. The timed states are
    // sampled on either side of a change: leapIn shows no face at 1.9 but a happy one at 2.1, and
    // skidPeek is still running at 0.2 but peeks at 0.6.
    const Case cases[] = {
        {"walk at phase 0 holds walk_07 before fading",
         {.state = MascotState::walk, .runPhase = 0.0},
         "walk_07",
         "-",
         false,
         "walk_08"},
        {"run at phase 0", {.state = MascotState::run, .runPhase = 0.0}, "run_01", "-", false, "run_02"},
        {"run facing left is mirrored",
         {.state = MascotState::run, .facing = -1, .runPhase = 0.0},
         "run_01",
         "-",
         true,
         "run_02"},
        {"walk cycle wraps past the last frame",
         {.state = MascotState::walk, .runPhase = 2 * pi * 2 / 8 + 0.01},
         "walk_01",
         "-",
         false,
         "walk_02"},
        {"spin ends on the front", {.state = MascotState::spin, .stateTime = 1.0}, "turn_front", "-", false, "-"},
        {"spin halfway shows the back", {.state = MascotState::spin, .stateTime = 0.5}, "turn_back", "-", false, "-"},
        {"spin facing left inverts the mirroring",
         {.state = MascotState::spin, .stateTime = 0.5, .facing = -1},
         "turn_back",
         "-",
         true,
         "-"},
        {"leap starts surprised",
         {.state = MascotState::leapIn, .stateTime = 0.5},
         "turn_front",
         "face_surprised",
         false,
         "-"},
        {"leap turn ends on the front alone",
         {.state = MascotState::leapIn, .stateTime = 1.9},
         "turn_front",
         "-",
         false,
         "-"},
        {"leap lands happy and unmirrored",
         {.state = MascotState::leapIn, .stateTime = 2.1, .facing = -1},
         "turn_front",
         "face_happy",
         false,
         "-"},
        {"climb on an even step", {.state = MascotState::climb, .stateTime = 0.1}, "turn_back", "-", true, "-"},
        {"climb on an odd step",
         {.state = MascotState::climb, .stateTime = 0.5, .facing = -1},
         "turn_back_three_quarter",
         "-",
         false,
         "-"},
        {"skid peek runs up first", {.state = MascotState::skidPeek, .stateTime = 0.2}, "run_04", "-", false, "-"},
        {"skid peek then peeks",
         {.state = MascotState::skidPeek, .stateTime = 0.6},
         "turn_front",
         "face_cheeky",
         false,
         "-"},
        {"trip pop-up laughs late",
         {.state = MascotState::tripPopUp, .stateTime = 1.2},
         "turn_front",
         "face_laugh",
         false,
         "-"},
        {"delivery then smiles",
         {.state = MascotState::reminderDelivery, .stateTime = 2.0},
         "turn_front",
         "face_happy",
         false,
         "-"},
        {"delivery then plain",
         {.state = MascotState::reminderDelivery, .stateTime = 2.5},
         "turn_front",
         "-",
         false,
         "-"},
        {"shrug ends without a face", {.state = MascotState::shrug, .stateTime = 1.3}, "turn_front", "-", false, "-"},
        {"talking idle faces the viewer happily",
         {.state = MascotState::idle, .clock = 0.1, .mouth = MouthShape{Viseme::rest, 0.5}},
         "turn_front",
         "face_happy",
         false,
         "-"},
        {"sad on the front has no face",
         {.state = MascotState::wink, .emotion = MascotEmotion::sad},
         "turn_front",
         "-",
         false,
         "-"},
        {"the mood sets the front face",
         {.state = MascotState::think, .emotion = MascotEmotion::excited},
         "turn_front",
         "face_laugh",
         false,
         "-"},
        {"the mood leaves a walking face alone",
         {.state = MascotState::walk, .runPhase = 0.0, .emotion = MascotEmotion::excited},
         "walk_07",
         "-",
         false,
         "walk_08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each row, so that nothing left by one state can make the next one
        // pass.
        Chosen chosen;
        choose(chosen, c.frame, nullptr);
        EXPECT_EQ(nameOf(chosen.look.frame), c.frame_);
        EXPECT_EQ(nameOf(chosen.look.face), c.face);
        EXPECT_EQ(chosen.look.flip, c.flip);
        EXPECT_EQ(nameOf(chosen.look.nextFrame), c.next);
        EXPECT_EQ(chosen.look.rigPose, nullptr);
    }
}

TEST(BoyLook, CycleFadesIntoTheNextFrameFromTwoThirdsOfTheSlot) {
    const double slot = 2 * std::numbers::pi / 8;
    struct Case {
        double within;  // fraction of the slot
        double mix;
    };
    // The values fit a straight ramp from 0.65 to 1 of the slot: (0.825 - 0.65) / 0.35 = 0.5, and
    // 0.999 gives 0.997, which the tolerance of 0.01 accepts as 1. At 0.64 the fade has not begun.
    for (const Case c : {Case{0.0, 0.0}, Case{0.64, 0.0}, Case{0.825, 0.5}, Case{0.999, 1.0}}) {
        SCOPED_TRACE(c.within);
        Chosen chosen;
        choose(chosen, {.state = MascotState::walk, .runPhase = c.within * slot}, nullptr);
        EXPECT_EQ(nameOf(chosen.look.frame), "walk_07");
        EXPECT_NEAR(chosen.look.mix, c.mix, 0.01);
    }
}

// A strong glance makes the three-quarter sprite the main one and a faint glance makes it the
// sprite faded in. The sprite itself is the same in both, mirrored for a look to the left, while
// the front sprite stays unmirrored.
TEST(BoyLook, IdleGlanceDrawsTheThreeQuarterFrameOnTop) {
    const std::optional<double> clock = clockWithGlance(IdleBeat::lookLeft, 0.7);
    ASSERT_TRUE(clock);
    Chosen chosen;
    choose(chosen, {.state = MascotState::idle, .clock = *clock}, nullptr);
    EXPECT_EQ(nameOf(chosen.look.frame), "turn_front_three_quarter");
    EXPECT_TRUE(chosen.look.flip);
    EXPECT_EQ(nameOf(chosen.look.nextFrame), "turn_front");
    EXPECT_FALSE(chosen.look.nextFlip);
    EXPECT_TRUE(chosen.look.mainOnTop);
    // The search only gets within 0.01 of 0.7, so the exact strength is read again from the clock.
    // The mix is the share of the other sprite, here about 0.3 for the front.
    EXPECT_NEAR(chosen.look.mix, 1 - idleBeat(*clock).strength, 1e-12);

    const std::optional<double> faint = clockWithGlance(IdleBeat::lookLeft, 0.3);
    ASSERT_TRUE(faint);
    // The same object is used again on purpose of the last check: mainOnTop was true after the
    // strong glance and has to be cleared by this selection.
    choose(chosen, {.state = MascotState::idle, .clock = *faint}, nullptr);
    EXPECT_EQ(nameOf(chosen.look.frame), "turn_front");
    EXPECT_EQ(nameOf(chosen.look.nextFrame), "turn_front_three_quarter");
    EXPECT_TRUE(chosen.look.nextFlip);
    EXPECT_FALSE(chosen.look.mainOnTop);
}

TEST(BoyLook, BlinkShowsAFaceOnTheFrontalSprite) {
    // Some clock in the first minute blinks while no beat plays.
    for (double c = 0; c < 60; c += 0.01) {
        Chosen chosen;
        choose(chosen, {.state = MascotState::idle, .clock = c}, nullptr);
        const IdleBeatAt at = idleBeat(c);
        // Passes over clocks where the eyes are not closed far enough, and those where an idle
        // beat is strong enough to affect the look.
        if (chosen.pose.blink <= 0.35 || at.strength > 0.01) continue;
        // The face depends on where the blink falls in a 9.1 s cycle: a clock of 10 leaves 0.9,
        // below 3, and expects the wink, while a clock of 5 expects the happy face. Only the first
        // blink found is checked.
        EXPECT_EQ(nameOf(chosen.look.face), std::fmod(c, 9.1) < 3 ? "face_wink" : "face_happy");
        return;
    }
    FAIL() << "no blink found";
}

TEST(BoyLook, RigDrawsTheGaitsItHasAndLeavesTheOthersToSprites) {
    RigMotion motion(fixture::rig());
    struct Case {
        MascotFrame frame;
        bool rig;
        const char* frame_;
    };
    // States without a matching gait in the fixture stay on sprites, as tiptoe does with walk_07.
    // A single state can also use both: leapIn is a sprite at 1.0 and the rig at 2.1. A sprite
    // frame is still named when the rig draws, and for the walk it is walk_01 instead of walk_07.
    const Case cases[] = {
        {{.state = MascotState::walk, .runPhase = 0.0}, true, "walk_01"},  // the fixture's side view
        {{.state = MascotState::tiptoe, .runPhase = 0.0}, false, "walk_07"},
        {{.state = MascotState::climb, .stateTime = 0.1}, true, "turn_back"},
        {{.state = MascotState::talk, .stateTime = 0.3}, true, "turn_front"},
        {{.state = MascotState::leapIn, .stateTime = 1.0}, false, "turn_front"},
        {{.state = MascotState::leapIn, .stateTime = 2.1}, true, "turn_front"},
        {{.state = MascotState::wink}, false, "turn_front"},
        {{.state = MascotState::idle, .squash = 0.8}, true, "turn_front"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(toString(c.frame.state).toStdString()) + " at " + std::to_string(c.frame.stateTime));
        Chosen chosen;
        choose(chosen, c.frame, &motion);
        EXPECT_EQ(chosen.look.rigPose != nullptr, c.rig);
        EXPECT_EQ(nameOf(chosen.look.frame), c.frame_);
        if (c.rig) {
            // When the rig draws, there must be no second sprite to fade into, and the pose's
            // vertical offset and stretch must be neutral, even in the idle row that asks for a
            // squash of 0.8.
            EXPECT_EQ(chosen.look.nextFrame, nullptr);
            EXPECT_EQ(chosen.pose.bodyY, 0);
            EXPECT_EQ(chosen.pose.scaleY, 1);
        }
    }
}

TEST(BoyLook, SameAsComparesFrameFaceMirroringAndRigView) {
    RigMotion motion(fixture::rig());
    Chosen plain, withRig;
    choose(plain, {.state = MascotState::talk, .stateTime = 0.3}, nullptr);
    choose(withRig, {.state = MascotState::talk, .stateTime = 0.3}, &motion);
    EXPECT_TRUE(plain.look.sameAs(plain.look));
    // Checked in both directions, because the comparison must not depend on which of the two looks
    // has the rig.
    EXPECT_FALSE(plain.look.sameAs(withRig.look));
    EXPECT_FALSE(withRig.look.sameAs(plain.look));

    Chosen otherGait;
    choose(otherGait, {.state = MascotState::nod, .stateTime = 0.7}, &motion);
    EXPECT_TRUE(withRig.look.sameAs(otherGait.look));  // same front view, other pose

    // Here both looks come from sprites, so the difference has to be found without any rig view.
    Chosen wink, giggle;
    choose(wink, {.state = MascotState::wink}, nullptr);
    choose(giggle, {.state = MascotState::giggle}, nullptr);
    EXPECT_FALSE(wink.look.sameAs(giggle.look));
    // A copy that differs only in mirroring, which shows that this alone is enough to make two
    // looks unequal.
    BoyLook mirrored = wink.look;
    mirrored.flip = true;
    EXPECT_FALSE(wink.look.sameAs(mirrored));
}

// The run is drawn in profile, so speech shows as a lift of the body instead of a face. The lift
// is 1.4 units times the openness: 0.5 gives 0.7, and 7 is capped at 1 and gives 1.4. It is
// subtracted because smaller y values are higher up.
TEST(BoyLook, SpeakingBobsAFigureThatCannotFaceTheViewer) {
    Chosen quiet, speaking, wide;
    choose(quiet, {.state = MascotState::run, .runPhase = 0.0}, nullptr);
    choose(speaking, {.state = MascotState::run, .runPhase = 0.0, .mouth = MouthShape{Viseme::rest, 0.5}}, nullptr);
    choose(wide, {.state = MascotState::run, .runPhase = 0.0, .mouth = MouthShape{Viseme::rest, 7}}, nullptr);
    EXPECT_NEAR(speaking.pose.bodyY, quiet.pose.bodyY - 0.7, 1e-12);
    EXPECT_NEAR(wide.pose.bodyY, quiet.pose.bodyY - 1.4, 1e-12);  // openness beyond 1 counts as 1
}

}  // namespace
}  // namespace zivo::buddy

/*
 * Compares the pose library with values worked out by hand and then checks rules that hold across
 * states. Table rows hold a `Call`, which `poseOf` turns into a fresh pose; numbers and faces are
 * read from it by field name, hands by placing the joints. Further tests cover the blink, the idle
 * beats, the landing squash and the nod as plain functions of time. The rest check that a pose
 * depends on its inputs alone, that a given gait phase replaces time, that facing 0 stays finite
 * and that two states cross-fade.
 */
#include "app/buddy/pose/pose_library.h"
#include "app/buddy/pose/skeleton.h"
#include "pose_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace zivo::buddy {
namespace {

// One call of the library: a state at a time, with clock, facing, gait phase
// and sign flag.
struct Call {
    // Rows fill these fields by position, so a new field belongs at the end; one put in between
    // would shift the values of existing rows.
    MascotState state;
    double t;
    // At clock 0 no idle beat plays and the first blink is only about to start, so rows that leave
    // the clock out show neither.
    double clock = 0;
    // -1 faces left. The delivery and leap-in rows start there and end at 1, so that the turn
    // shows in the numbers.
    double facing = 1;
    // In radians. Empty lets the gait follow `t`; a row that needs the sign flag but no phase
    // writes {} here.
    std::optional<double> runPhase{};
    bool holdsSign = false;
};

// Starts from a new pose on each call, so nothing of an earlier row can leak into a result.
// Reusing a pose is tested on its own further down.
Pose poseOf(const Call& call) {
    Pose pose;
    computePose(pose, call.state, call.holdsSign, call.runPhase, call.t, call.clock, call.facing);
    return pose;
}

std::string describe(const Call& call) {
    // std::to_string prints six decimals, so a time written as 2.05 + 0.35 * 0.22 appears as
    // 2.127000. The phase is added only when the call has one.
    return toString(call.state).toStdString() + " at " + std::to_string(call.t) + ", clock " +
           std::to_string(call.clock) + ", facing " + std::to_string(call.facing) +
           (call.runPhase ? ", phase " + std::to_string(*call.runPhase) : std::string());
}

struct NumberRow {
    Call call;
    // Looked up as text when the row is checked, so the compiler does not notice when a pose field
    // is renamed and this string is not.
    const char* field;
    double expected;
};

// Values worked out from the choreography's formulas (sin, cos and the
// smoothstep by hand), a few per state.
const NumberRow kNumbers[] = {
    // idle at t 1, clock 1 (slot 0 plays no beat): s = sin 2.2.
    {{MascotState::idle, 1, 1}, "scaleY", 1.0097019568458352},
    {{MascotState::idle, 1, 1}, "bodyY", -0.8138233817188155},
    {{MascotState::idle, 1, 1}, "tilt", 0.012020486482244684},
    {{MascotState::idle, 1, 1}, "tiltPivotY", 0},
    {{MascotState::idle, 1, 1}, "frontForearm", 0.06425489211458771},
    {{MascotState::idle, 1, 1}, "faceTurn", 0.3652448301166845},
    {{MascotState::idle, 1, 1}, "gazeX", 0.3253662019157495},
    // Beats: look left at full strength (clock 5.15), at half strength
    // (clock 4.25, 0.15 s into its fade-in), look right (clock 8.5), smile (19).
    {{MascotState::idle, 1, 5.15}, "faceTurn", -0.4},
    {{MascotState::idle, 1, 5.15}, "gazeX", -1},
    {{MascotState::idle, 1, 4.25}, "faceTurn", -0.017377584941657753},
    {{MascotState::idle, 1, 4.25}, "gazeX", -0.33731689904212525},
    {{MascotState::idle, 1, 8.5}, "faceTurn", 1},
    {{MascotState::idle, 1, 19}, "blush", 1.4},
    // run at 0.1 s: phase 2.6 * 2 pi * 0.1; with a phase of 1 the time is ignored.
    {{MascotState::run, 0.1}, "frontThigh", 0.7185792444683555},
    {{MascotState::run, 0.1}, "frontShin", 0.41857924446835554},
    {{MascotState::run, 0.1}, "bodyY", -5.986187098997901},
    {{MascotState::run, 0.1}, "stridePhase", 1.6336281798666925},
    {{MascotState::run, 0.1, 0, 1, 1.0}, "frontThigh", 0.6058591090616855},
    {{MascotState::run, 7.3, 0, 1, 1.0}, "frontShin", -0.3425036579800821},
    {{MascotState::run, 7.3, 0, 1, 1.0}, "backShin", -0.9058591090616854},
    // walk at phase 0.5, and at 0.25 s (phase 0.9 * 2 pi * 0.25).
    {{MascotState::walk, 3, 0, 1, 0.5}, "frontShin", -0.17484691732031785},
    {{MascotState::walk, 3, 0, 1, 0.5}, "bodyY", -1.694332536454954},
    {{MascotState::walk, 0.25}, "frontThigh", 0.41482910304995785},
    {{MascotState::walk, 0.25}, "headBob", -0.47552825814757677},
    {{MascotState::walk, 0.25}, "gazeX", 0.6},
    // skidPeek: skidding at 0.2 s (x = 0.5), peeking at 0.55 s, shivering at 1.8 s.
    {{MascotState::skidPeek, 0.2}, "lean", -0.24},
    {{MascotState::skidPeek, 0.2}, "dust", 0.7},
    {{MascotState::skidPeek, 0.2}, "wind", 0.3},
    {{MascotState::skidPeek, 0.55}, "faceTurn", 0.425},
    {{MascotState::skidPeek, 0.55}, "browLift", 0.9358675086268188},
    {{MascotState::skidPeek, 0.55}, "dust", 0.25},
    {{MascotState::skidPeek, 1.8}, "bodyY", 3.1072897821165255},
    {{MascotState::skidPeek, 1.8}, "browLift", 0},
    // wink: top of the hop at 0.125 s; the blink is held open even mid-blink.
    {{MascotState::wink, 0.125, 0.07}, "bodyY", -7},
    {{MascotState::wink, 0.125, 0.07}, "blink", 0},
    {{MascotState::wink, 0.125}, "headTilt", 0.0033599999999999993},
    {{MascotState::wink, 1}, "sparkle", 0.5829903978052137},
    // tripPopUp: stumbling, lying after the impact, popping up, ta-da.
    {{MascotState::tripPopUp, 0.1}, "lean", 0.3672727272727273},
    {{MascotState::tripPopUp, 0.1}, "frontUpperArm", 1.8},
    {{MascotState::tripPopUp, 0.6}, "tilt", 1.3},
    {{MascotState::tripPopUp, 0.6}, "bodyY", 22},
    {{MascotState::tripPopUp, 0.6}, "frontShin", -1.0345695086397262},
    {{MascotState::tripPopUp, 0.6}, "backShin", -0.015430491360273857},
    {{MascotState::tripPopUp, 0.6}, "scaleY", 0.9833333333333333},
    {{MascotState::tripPopUp, 0.6}, "dizzy", 0.3333333333333333},
    {{MascotState::tripPopUp, 0.6}, "dust", 0.8181818181818182},
    {{MascotState::tripPopUp, 1.3}, "bodyY", -15},
    {{MascotState::tripPopUp, 1.3}, "tilt", 0.65},
    {{MascotState::tripPopUp, 1.3}, "bodyX", -4},
    {{MascotState::tripPopUp, 1.5}, "scaleX", 1.0494117647058823},
    {{MascotState::tripPopUp, 2.0}, "sparkle", 1},
    {{MascotState::tripPopUp, 2.0}, "scaleY", 1},
    // stickyNote: the note appears, wind-up, slap, admiring.
    {{MascotState::stickyNote, 0.15}, "heldNote", 0.5},
    {{MascotState::stickyNote, 0.4}, "lean", -0.07},
    {{MascotState::stickyNote, 0.6}, "slappedNote", 1},
    {{MascotState::stickyNote, 0.6}, "scaleY", 0.96},
    {{MascotState::stickyNote, 0.6}, "lean", -0.14 + 0.26 * 0.7142857142857143},
    {{MascotState::stickyNote, 1.4}, "faceTurn", 0.1},
    {{MascotState::stickyNote, 1.4}, "headTilt", -0.12},
    // tiptoe at 0.35 s: phase pi / 2, the front leg up.
    {{MascotState::tiptoe, 0.35}, "bodyY", -6},
    {{MascotState::tiptoe, 0.35}, "frontThigh", 0.62},
    {{MascotState::tiptoe, 0.35}, "frontShin", -0.9},
    {{MascotState::tiptoe, 0.35}, "backShin", -0.26},
    {{MascotState::tiptoe, 0.35}, "frontFoot", -0.55},
    {{MascotState::tiptoe, 0.35}, "gazeX", -1},
    {{MascotState::tiptoe, 0.35}, "stridePhase", 1.5707963267948966},
    {{MascotState::tiptoe, 1.5}, "gazeX", 0.6},
    // giggle in the fit at 0.1 s and calming at 1.4 s.
    {{MascotState::giggle, 0.1}, "bodyX", -1.1730361411981163},
    {{MascotState::giggle, 0.1}, "bodyY", -2.4088954635429825},
    {{MascotState::giggle, 0.1}, "mouthOpen", 0.9031002743642929},
    {{MascotState::giggle, 0.1}, "headTilt", 0.11562698225006315},
    {{MascotState::giggle, 0.1}, "bubbleAmount", 0.5},
    {{MascotState::giggle, 1.4}, "bodyX", 0.10041342018167995},
    // spin facing left, a quarter second in.
    {{MascotState::spin, 0.25, 0, -1}, "facing", -0.5555702330196023},
    {{MascotState::spin, 0.25, 0, -1}, "bodyY", -9.899494936611664},
    {{MascotState::spin, 0.25, 0, -1}, "sparkle", 0.18861454046639228},
    {{MascotState::spin, 1, 0, -1}, "facing", -1},
    // runAway: phase 2 pi * 3.4 * 0.3, or a given phase of 2.
    {{MascotState::runAway, 0.3}, "frontThigh", 0.09926392098292891},
    {{MascotState::runAway, 0.3}, "frontUpperArm", 2.362666616782152},
    {{MascotState::runAway, 0.3}, "backForearm", -2.2487232150729053},
    {{MascotState::runAway, 0.3}, "bubbleAmount", 1},
    {{MascotState::runAway, 0.7}, "bubbleAmount", 0.376157407407408},
    {{MascotState::runAway, 0.3, 0, 1, 2.0}, "frontThigh", 0.7201635620459399},
    {{MascotState::runAway, 0.3, 0, 1, 2.0}, "frontForearm", 3.1546487134128407},
    // reminderDelivery facing left: running in, skidding, standing up and
    // turning, hopping hello, raising the sign, waiting.
    {{MascotState::reminderDelivery, 0.5, 0, -1}, "frontThigh", 0.6847606917325106},
    {{MascotState::reminderDelivery, 0.5, 0, -1}, "facing", -1},
    {{MascotState::reminderDelivery, 1.2, 0, -1}, "lean", -0.25},
    {{MascotState::reminderDelivery, 1.2, 0, -1}, "dust", 0.75},
    {{MascotState::reminderDelivery, 1.2, 0, -1}, "wind", 0.35},
    {{MascotState::reminderDelivery, 1.2, 0, -1}, "facing", -1},
    {{MascotState::reminderDelivery, 1.42, 0, -1}, "lean", -0.09},
    {{MascotState::reminderDelivery, 1.42, 0, -1}, "frontThigh", 0.355},
    {{MascotState::reminderDelivery, 1.42, 0, -1}, "feetOut", 0.5},
    {{MascotState::reminderDelivery, 1.42, 0, -1}, "faceTurn", 0.55},
    {{MascotState::reminderDelivery, 1.42, 0, -1}, "facing", 0.516672},
    {{MascotState::reminderDelivery, 1.42, 0, -1}, "frontUpperArm", 0.16},
    {{MascotState::reminderDelivery, 1.5, 0, -1}, "facing", 1},
    {{MascotState::reminderDelivery, 1.8, 0, -1}, "bodyY", 0},
    {{MascotState::reminderDelivery, 1.8, 0, -1}, "blush", 1.3},
    {{MascotState::reminderDelivery, 2.5}, "sign", 0.4},
    {{MascotState::reminderDelivery, 2.55}, "sign", 0.5},
    {{MascotState::reminderDelivery, 2.8}, "sign", 1},
    {{MascotState::reminderDelivery, 3}, "bodyY", -0.8469637100925532},
    {{MascotState::reminderDelivery, 3}, "headTilt", 0.016674354607040722},
    // The nudges hold the sign up.
    {{MascotState::nudge1, 0.5}, "sign", 1},
    {{MascotState::nudge1, 0.5}, "bodyY", -1.4962424799060816},
    {{MascotState::nudge1, 0.5}, "bubbleAmount", 1},
    {{MascotState::nudge1, 3.3}, "bubbleAmount", 0},
    {{MascotState::nudge2, 0.15}, "bodyY", -15.556349186104043},
    {{MascotState::nudge2, 0.15}, "scaleY", 1.04},
    {{MascotState::nudge2, 0.15}, "frontThigh", 0.41355339059327373},
    {{MascotState::nudge2, 0.15}, "frontShin", -0.4349747468305832},
    {{MascotState::nudge2, 0.15}, "backShin", -0.6963961030678927},
    {{MascotState::nudge2, 0.01}, "scaleY", 0.92},
    {{MascotState::nudge2, 0.01}, "scaleX", 1.06},
    {{MascotState::nudge2, 0.15}, "alarm", 0.5},
    {{MascotState::nudge3, 0.1}, "signScale", 1.12},
    {{MascotState::nudge3, 0.1}, "signTilt", 0.03377315902755755},
    {{MascotState::nudge3, 0.1}, "bodyY", -6.363961030678928},
    {{MascotState::nudge3, 0.1}, "frontThigh", 0.3099999207329587},
    {{MascotState::nudge3, 0.1}, "frontShin", -0.28999988902614204},
    {{MascotState::nudge3, 0.1}, "backShin", -0.06},
    {{MascotState::nudge3, 0.1}, "alarm", 1},
    // snoozeReaction: sulking, then a glance back at 2.5 s.
    {{MascotState::snoozeReaction, 0.5}, "gazeX", -0.6},
    {{MascotState::snoozeReaction, 0.5}, "frontFoot", 0.2938926261462368},
    {{MascotState::snoozeReaction, 0.5}, "bubbleAmount", 1},
    {{MascotState::snoozeReaction, 2.5}, "gazeX", 1},
    {{MascotState::snoozeReaction, 2.5}, "frontFoot", 0},
    {{MascotState::snoozeReaction, 2.5}, "headTilt", -0.09216390269060216},
    {{MascotState::snoozeReaction, 2.5}, "bubbleAmount", 0},
    {{MascotState::snoozeReaction, 2.5}, "faceTurn", -0.5},
    // celebrate: top of a jump, and squashed just after take-off.
    {{MascotState::celebrate, 0.375}, "bodyY", -28},
    {{MascotState::celebrate, 0.375}, "scaleY", 1},
    {{MascotState::celebrate, 0.375}, "frontShin", -0.85},
    {{MascotState::celebrate, 0.375}, "sparkle", 0.977042890804847},
    {{MascotState::celebrate, 0.03}, "scaleY", 0.9701332934257217},
    {{MascotState::celebrate, 0.03}, "scaleX", 1.0224000299307088},
    {{MascotState::celebrate, 0.03}, "bodyY", -3.5093305398005183},
    {{MascotState::celebrate, 0.03}, "frontShin", -0.1065332485296586},
    // exit runs faster: phase 3 * 2 pi * 0.1.
    {{MascotState::exit, 0.1}, "frontThigh", 0.6847606917325106},
    // leapIn facing left: arriving, crouching, turning in the air, landing.
    {{MascotState::leapIn, 0.3, 0, -1}, "alarm", 1},
    {{MascotState::leapIn, 0.3, 0, -1}, "headTilt", 0.08 * -0.8715757724135882},
    {{MascotState::leapIn, 0.8, 0, -1}, "frontThigh", 0.30320699708454824},
    {{MascotState::leapIn, 0.8, 0, -1}, "scaleY", 0.9514868804664722},
    {{MascotState::leapIn, 0.8, 0, -1}, "alarm", 0},
    {{MascotState::leapIn, 1.5, 0, -1}, "facing", 0.8331701647019121},
    {{MascotState::leapIn, 1.5, 0, -1}, "scaleY", 1.07},
    {{MascotState::leapIn, 1.5, 0, -1}, "sparkle", 1},
    {{MascotState::leapIn, 2.05, 0, -1}, "scaleY", 1},
    {{MascotState::leapIn, 2.05, 0, -1}, "facing", 1},
    {{MascotState::leapIn, 2.05 + 0.35 * 0.22, 0, -1}, "scaleY", 0.76},
    {{MascotState::leapIn, 2.05 + 0.35 * 0.22, 0, -1}, "scaleX", 1.18},
    {{MascotState::leapIn, 2.2, 0, -1}, "scaleY", 0.9261916946813309},
    {{MascotState::leapIn, 2.2, 0, -1}, "scaleX", 1.0553562289890017},
    {{MascotState::leapIn, 2.4, 0, -1}, "scaleY", 1},
    {{MascotState::leapIn, 3, 0, -1}, "scaleY", 1},
    {{MascotState::leapIn, 3, 0, -1}, "feetOut", 1},
    // climb at 0.1 s: phase 0.26 pi, the back knee up.
    {{MascotState::climb, 0.1}, "frontThigh", 0.1},
    {{MascotState::climb, 0.1}, "backThigh", 0.7560717646792704},
    {{MascotState::climb, 0.1}, "backShin", -0.11869058822642342},
    {{MascotState::climb, 0.1}, "bodyY", -1.5941857792939702},
    {{MascotState::climb, 0.1}, "stridePhase", 0.8168140899333463},
    {{MascotState::climb, 0.1}, "gazeY", -1},
    // hang, fall, dangle.
    {{MascotState::hang, 0.5}, "tilt", 0.07456312687737811},
    {{MascotState::hang, 0.5}, "tiltPivotY", -150},
    {{MascotState::hang, 0.5}, "frontThigh", 0.2852800020149668},
    {{MascotState::hang, 0.5}, "backShin", -0.4352800020149668},
    {{MascotState::fall, 0.1}, "frontThigh", 0.6998720809124516},
    {{MascotState::fall, 0.1}, "backShin", -1.1998720809124515},
    {{MascotState::fall, 0.1}, "wind", 0.8},
    {{MascotState::dangle, 0.5}, "frontShin", -0.4727741296913669},
    {{MascotState::dangle, 0.5}, "backShin", -0.332460838615519},
    // listen: mid-hop at 0.25 s, the dip before it at 0.05 s.
    {{MascotState::listen, 0.25}, "bodyY", -9.685209253018797},
    {{MascotState::listen, 0.25}, "headTilt", 0.010306175717140018},
    {{MascotState::listen, 0.05}, "scaleY", 0.9512514726295438},
    {{MascotState::listen, 0.05}, "bodyY", -0.9 * (0.5 * 0.10977830083717481 + 0.5)},
    // hearing runs 0.7 s ahead with no hop, nodding along.
    {{MascotState::hearing, 0}, "bodyY", -0.8997866237724655},
    {{MascotState::hearing, 0}, "headTilt", 0.15579007479379903},
    {{MascotState::hearing, 0}, "headBob", 0},
    {{MascotState::hearing, 0.8}, "headBob", 0.7652063657941097},
    // think, talk, shrug, nod.
    {{MascotState::think, 0.225}, "gazeY", -0.5},
    {{MascotState::think, 0.225}, "gazeX", 0.25},
    {{MascotState::think, 0.225}, "headTilt", -0.04265057277240546},
    {{MascotState::think, 1}, "headTilt", -0.07326377919815694},
    {{MascotState::talk, 0.8}, "headTilt", 0.04819914980762241},
    {{MascotState::talk, 2.6}, "frontUpperArm", 0.16},  // the back hand's turn
    {{MascotState::shrug, 0.15}, "headTilt", 0.09},
    {{MascotState::shrug, 0.15}, "headBob", 1},
    {{MascotState::shrug, 0.15}, "scaleX", 0.9974076557728411},
    {{MascotState::shrug, 0.15}, "faceTurn", 0.05},
    {{MascotState::nod, 0.225}, "headBob", 2.4},
    {{MascotState::nod, 0.225}, "headTilt", 0.04},
    {{MascotState::nod, 0.3}, "headBob", 2.078460969082653},
    {{MascotState::nod, 1}, "headBob", 0},
    // staticPose: eyes open mid-blink, a raised hand or the sign.
    {{MascotState::staticPose, 0, 0.07}, "blink", 0},
    {{MascotState::staticPose, 0}, "faceTurn", 0.15},
    {{MascotState::staticPose, 0}, "sign", 0},
    {{MascotState::staticPose, 0, 0, 1, {}, true}, "sign", 1},
    {{MascotState::staticPose, 0, 0, 1, {}, true}, "faceTurn", 0.1},
};

TEST(PoseLibrary, NumbersOfEveryState) {
    // To trace a row, take run at 0.1 s: the phase is 2.6 * 2 pi * 0.1 = 1.6336 and the front
    // thigh swings to 0.72 * sin(1.6336) = 0.7186. With a given phase of 1 the thigh is 0.72 *
    // sin(1) = 0.6059, whatever the time. A deliberate change to the choreography means working
    // out the affected rows again.
    for (const NumberRow& row : kNumbers) {
        const Pose pose = poseOf(row.call);
        // The tolerance of 1e-9 leaves room for rounding in the chained sines and smoothsteps, but
        // a changed constant in a formula still fails.
        EXPECT_NEAR(number(pose, row.field), row.expected, 1e-9) << describe(row.call) << ": " << row.field;
    }
}

// Ties the table to the list of all states: a state added there fails here until it has a numeric
// row. Face and hand rows do not count.
TEST(PoseLibrary, EveryStateHasRows) {
    for (const MascotState state : kAllMascotStates) {
        bool found = false;
        for (const NumberRow& row : kNumbers) found = found || row.call.state == state;
        EXPECT_TRUE(found) << toString(state).toStdString();
    }
}

struct FaceRow {
    Call call;
    const char* field;
    // Enums and flags are both compared as text, a flag as true or false, so one table can hold
    // eyes, mouths, brows, bubbles and busy hands.
    const char* expected;
};

const FaceRow kFaces[] = {
    {{MascotState::idle, 1, 1}, "eyes", "open"},
    {{MascotState::idle, 1, 19}, "eyes", "happy"},  // smile beat at full strength
    {{MascotState::idle, 1, 19}, "mouth", "grin"},
    {{MascotState::idle, 1, 85.5}, "brows", "mischief"},  // cheeky
    {{MascotState::idle, 1, 85.5}, "mouth", "smirk"},
    {{MascotState::idle, 1, 64.5}, "eyes", "wink"},
    {{MascotState::idle, 1, 63.3}, "eyes", "open"},  // the wink's slot before it rises
    {{MascotState::run, 0.3}, "running", "true"},
    {{MascotState::exit, 0.3}, "running", "true"},
    {{MascotState::walk, 0.3}, "running", "false"},
    {{MascotState::skidPeek, 0.2}, "eyes", "wide"},
    {{MascotState::skidPeek, 0.6}, "mouth", "smirk"},
    {{MascotState::wink, 0.2}, "eyes", "open"},
    {{MascotState::wink, 0.3}, "eyes", "wink"},
    {{MascotState::wink, 0.3}, "thumbUp", "true"},
    {{MascotState::wink, 1.3}, "eyes", "open"},
    {{MascotState::tripPopUp, 0.4}, "eyes", "wide"},
    {{MascotState::tripPopUp, 0.6}, "eyes", "squeeze"},
    {{MascotState::tripPopUp, 0.6}, "mouth", "pout"},
    {{MascotState::tripPopUp, 1.3}, "mouth", "laugh"},
    {{MascotState::stickyNote, 1.4}, "eyes", "wink"},
    {{MascotState::stickyNote, 1.7}, "eyes", "open"},
    {{MascotState::tiptoe, 0.5}, "fingerUp", "true"},
    {{MascotState::giggle, 0.5}, "backArmInFront", "true"},
    {{MascotState::giggle, 0.5}, "bubble", "giggle"},
    {{MascotState::runAway, 0.5}, "mouth", "o"},
    {{MascotState::runAway, 0.6}, "mouth", "grin"},
    {{MascotState::runAway, 0.6}, "bubble", "exclaim"},
    {{MascotState::reminderDelivery, 1.2}, "eyes", "wide"},
    {{MascotState::reminderDelivery, 1.42}, "eyes", "open"},
    {{MascotState::reminderDelivery, 1.8}, "eyes", "happy"},
    {{MascotState::reminderDelivery, 2.1}, "eyes", "open"},
    {{MascotState::reminderDelivery, 2.1}, "frontHandBusy", "false"},
    {{MascotState::reminderDelivery, 2.6}, "frontHandBusy", "true"},
    {{MascotState::reminderDelivery, 2.6}, "mouth", "grin"},
    {{MascotState::reminderDelivery, 3}, "mouth", "smile"},
    {{MascotState::nudge1, 0.5}, "bubble", "hey"},
    {{MascotState::nudge1, 0.5}, "backHandBusy", "true"},
    {{MascotState::nudge2, 0.5}, "mouth", "shout"},
    {{MascotState::nudge3, 0.5}, "backArmInFront", "true"},
    {{MascotState::snoozeReaction, 1}, "eyes", "cross"},
    {{MascotState::snoozeReaction, 1}, "bubble", "hmph"},
    {{MascotState::celebrate, 1}, "mouth", "laugh"},
    {{MascotState::leapIn, 0.3}, "eyes", "wide"},
    {{MascotState::leapIn, 1.5}, "eyes", "happy"},
    {{MascotState::leapIn, 2.3}, "mouth", "grin"},
    {{MascotState::hang, 1}, "frontHandBusy", "true"},
    {{MascotState::dangle, 0.5}, "eyes", "wide"},
    {{MascotState::dangle, 0.8}, "eyes", "happy"},
    {{MascotState::listen, 0.25}, "eyes", "wide"},
    {{MascotState::listen, 0.25}, "frontHandBusy", "false"},
    {{MascotState::listen, 1}, "frontHandBusy", "true"},
    {{MascotState::listen, 1}, "eyes", "open"},
    {{MascotState::hearing, 0}, "frontHandBusy", "true"},
    {{MascotState::hearing, 0}, "eyes", "open"},
    {{MascotState::think, 0.225}, "backArmInFront", "false"},
    {{MascotState::think, 1}, "backArmInFront", "true"},
    {{MascotState::talk, 0.8}, "brows", "raised"},
    {{MascotState::talk, 0.2}, "brows", "normal"},
    {{MascotState::shrug, 0.5}, "brows", "worried"},
    {{MascotState::nod, 0.5}, "eyes", "happy"},
    {{MascotState::staticPose, 0}, "frontHandBusy", "false"},
    {{MascotState::staticPose, 0, 0, 1, {}, true}, "frontHandBusy", "true"},
};

TEST(PoseLibrary, FacesHandsAndBubbles) {
    for (const FaceRow& row : kFaces) {
        EXPECT_EQ(fieldText(poseOf(row.call), row.field), row.expected) << describe(row.call) << ": " << row.field;
    }
}

struct HandRow {
    Call call;
    // True checks the front hand, false the back one.
    bool front;
    // In the skeleton's units, where y grows downwards from the shoulders at -70 to the hips at
    // -38. Upper arm and forearm together measure 15 + 14 = 29, so a target farther than that from
    // its shoulder cannot be listed. The sign hand at (24, -96) is 9 across and 26 up from the
    // front shoulder, about 27.5 away.
    QPointF target;
};

// Where the choreography puts a hand, for targets the arm reaches.
const HandRow kHands[] = {
    {{MascotState::skidPeek, 0.55}, true, {8.3375, -84}},
    {{MascotState::skidPeek, 0.55}, false, {-17, -44}},
    {{MascotState::wink, 0.5}, true, {31, -84}},
    {{MascotState::stickyNote, 0.15}, true, {10, -44}},
    {{MascotState::stickyNote, 0.4}, true, {2, -74}},
    {{MascotState::stickyNote, 1.4}, true, {17, -44}},
    {{MascotState::tiptoe, 0.35}, true, {6.475, -88}},
    {{MascotState::tiptoe, 0.35}, false, {-28, -62}},
    {{MascotState::giggle, 0.1}, true, {7, -52}},
    {{MascotState::giggle, 0.1}, false, {-4.45, -86}},
    {{MascotState::reminderDelivery, 1.5}, false, {-17, -44}},
    {{MascotState::reminderDelivery, 3}, true, {24, -96}},
    {{MascotState::nudge1, 0.5}, true, {24, -96}},
    {{MascotState::snoozeReaction, 0.5}, true, {-9, -55}},
    {{MascotState::snoozeReaction, 0.5}, false, {10, -58}},
    {{MascotState::leapIn, 3}, false, {-17, -44}},
    {{MascotState::listen, 0.25}, true, {19.112, -45.428}},
    {{MascotState::hearing, 0}, true, {23, -95}},
    {{MascotState::hearing, 0.8}, true, {23, -94.52174602137868}},
    {{MascotState::think, 0.225}, true, {12.5, -65}},
    {{MascotState::think, 0.225}, false, {-4.5, -52}},
    {{MascotState::talk, 0.8}, true, {32, -63.262533275744644}},
    {{MascotState::talk, 2.6}, false, {-32, -63.20966564481257}},
    {{MascotState::shrug, 0.15}, true, {26, -55}},
    {{MascotState::shrug, 0.15}, false, {-25, -55}},
    {{MascotState::staticPose, 0, 0, 1, {}, true}, true, {24, -96}},
};

// A pose stores limb angles, not hand positions, so the angles are run forward through the
// skeleton to see where the hand ends up. That ties the arm angles chosen for a target to the
// segment lengths used for placing the joints: if only one side changes, the hand misses its row.
TEST(PoseLibrary, HandsReachTheirTargets) {
    for (const HandRow& row : kHands) {
        BodyContext body;
        body.pose = poseOf(row.call);
        skeleton::placeJoints(body);
        // A target may move with the state. Hearing runs 0.7 s ahead, so at 0.8 s its nod is taken
        // at 1.5 s, which is 0.1 s into a 1.4 s cycle and gives 0.478; the hand has sunk from -95
        // to -95 + 0.478 = -94.522.
        const QPointF hand = row.front ? body.frontHand : body.backHand;
        EXPECT_NEAR(hand.x(), row.target.x(), 1e-9) << describe(row.call) << (row.front ? " front" : " back");
        EXPECT_NEAR(hand.y(), row.target.y(), 1e-9) << describe(row.call) << (row.front ? " front" : " back");
    }
}

TEST(PoseLibrary, BlinkEvery3Point7SecondsAndAnExtraOne) {
    struct Row {
        double clock, blink;
    };
    // A regular blink lasts 0.14 s and is fully shut in its middle, at 0.07 s. 3.75 is 0.05 s into
    // the second one, which gives sin(pi * 0.05 / 0.14) = 0.901. 7.86 is 0.46 s past a regular
    // blink, so the extra one must be what shuts the eyes there. The negative clock needs a
    // remainder that is never negative: -3.63 + 3.7 = 0.07, again the middle of a blink.
    for (const Row row : {Row{0.07, 1}, Row{1, 0}, Row{3.75, 0.9009688679024174}, Row{7.86, 1}, Row{3.7 * 3 + 0.07, 1},
                          Row{-3.63, 1}}) {
        // Walking passes the clock's blink on unchanged; the wink and the still pose would not do
        // here, as they hold it at 0.
        EXPECT_NEAR(poseOf({MascotState::walk, 0, row.clock}).blink, row.blink, 1e-9) << row.clock;
    }
}

TEST(IdleBeat, FixedHashOfTheClockSlot) {
    struct Row {
        double clock;
        // A slot's beat is reported for the whole slot, even while its strength is 0, so the beat
        // alone does not say that anything shows. A slot without a beat has strength 0 in its
        // middle too.
        IdleBeat beat;
        double strength;
    };
    // A slot lasts 3.5 s. Within it the strength rises from 0.6 to 0.9 s and falls from 2.4 to 2.7
    // s, which puts the halves at 0.75 and 2.55 s. Clock 19 is in slot 5, which starts at 17.5, so
    // it is 1.5 s in and at full strength. The last row has a negative clock: -12.5 / 3.5 rounds
    // down to slot -4, which starts at -14, again 1.5 s in.
    const Row rows[] = {
        {1.5, IdleBeat::none, 0},
        {3.5 + 0.3, IdleBeat::lookLeft, 0},  // slot 1 before it rises
        {3.5 + 0.6, IdleBeat::lookLeft, 0},
        {3.5 + 0.75, IdleBeat::lookLeft, 0.5},
        {3.5 + 1.65, IdleBeat::lookLeft, 1},
        {3.5 + 2.55, IdleBeat::lookLeft, 0.5},
        {3.5 + 2.7, IdleBeat::lookLeft, 0},
        {3.5 + 3.4, IdleBeat::lookLeft, 0},
        {8.5, IdleBeat::lookRight, 1},
        {19, IdleBeat::smile, 1},
        {85.5, IdleBeat::cheeky, 1},
        {64.5, IdleBeat::wink, 1},
        {10.5 + 1.65, IdleBeat::none, 0},
        {-14 + 1.5, IdleBeat::smile, 1},
    };
    for (const Row& row : rows) {
        const IdleBeatAt beat = idleBeat(row.clock);
        EXPECT_EQ(beat.beat, row.beat) << row.clock;
        // The strength needs a tolerance because the time within the slot comes from subtracting
        // the slot's start, which rounds; the beat itself has to match exactly.
        EXPECT_NEAR(beat.strength, row.strength, 1e-9) << row.clock;
    }
    EXPECT_EQ(toString(IdleBeat::lookLeft), u"IdleBeat.lookLeft");
}

TEST(PoseLibrary, LeapSquashAndPresenceNod) {
    struct Row {
        double t, value;
    };
    // The landing starts at 2.05 s and lasts 0.35 s. The lowest point, 0.76, comes after 22% of
    // it, at 2.127 s. At 2.1 s the way down is 0.05 / 0.077 = 0.649 done, smoothed to 0.717, so
    // the squash is 1 - 0.24 * 0.717 = 0.828. At 2.3 s the body is stretched past 1, and before
    // and after the landing the value is exactly 1.
    for (const Row row : {Row{1, 1}, Row{2.05, 1}, Row{2.1, 0.8278328182190543}, Row{2.05 + 0.35 * 0.22, 0.76},
                          Row{2.3, 1.0400874635568513}, Row{2.4, 1}, Row{5, 1}}) {
        EXPECT_NEAR(leapSquash(row.t), row.value, 1e-9) << row.t;
    }
    // The nod fills the first 0.63 s of each 1.4 s as half a sine and rests for the remainder,
    // hence the zeros at 0.63 and 1.0. 2.0 is 0.6 s into the second cycle: sin(pi * 0.6 / 0.63) =
    // 0.149.
    for (const Row row :
         {Row{0, 0}, Row{0.3, 0.9972037971811801}, Row{0.63, 0}, Row{1.0, 0}, Row{2.0, 0.14904226617617428}}) {
        EXPECT_NEAR(presenceNod(row.t), row.value, 1e-9) << row.t;
    }
}

// Every field the same bits; the reach scratch is no part of the pose.
bool bitIdentical(const Pose& a, const Pose& b) {
    // Compares the text of each listed field, so a field counts only if `poseFields` has it, and a
    // numeric difference counts only if it shows in the text.
    for (const PoseField& field : poseFields()) {
        if (fieldText(a, field) != fieldText(b, field)) return false;
    }
    return true;
}

// A caller reuses one pose frame after frame, so a field that a state does not write must not keep
// the value of the state before.
TEST(PoseLibrary, SameInputsGiveBitIdenticalPosesWhateverCameBefore) {
    for (const MascotState state : kAllMascotStates) {
        for (const double t : {0.0, 0.37, 1.13, 2.71}) {
            // Serves only to describe a failure; the values have to match the arguments passed to
            // `computePose` below.
            const Call call{state, t, 12.34, -0.6, std::nullopt, true};
            Pose fresh;
            computePose(fresh, state, true, std::nullopt, t, 12.34, -0.6);
            Pose reused;
            // Fills the pose with a quite different state first, with another phase, clock and
            // facing, so that raised arms, a laugh or confetti would remain if the second call did
            // not reset it.
            computePose(reused, MascotState::celebrate, false, 2.0, 0.9, 99, 1);
            computePose(reused, state, true, std::nullopt, t, 12.34, -0.6);
            EXPECT_TRUE(bitIdentical(fresh, reused)) << describe(call);
        }
    }
}

TEST(PoseLibrary, RunPhaseReplacesTheGaitPhaseFromTime) {
    for (const MascotState state : {MascotState::run, MascotState::walk, MascotState::exit}) {
        // The clock is 5 in both calls because the blink follows the clock and not the phase; only
        // the time differs.
        const Pose early = poseOf({state, 0.2, 5, 1, 1.3});
        const Pose late = poseOf({state, 4.7, 5, 1, 1.3});
        EXPECT_TRUE(bitIdentical(early, late)) << toString(state).toStdString();
        EXPECT_EQ(early.stridePhase, 1.3);
        // Without a phase, 0.2 s leads to another gait: run is at 2.6 * 2 pi * 0.2 = 3.27 instead
        // of 1.3. This keeps the check above from passing merely because time has no effect at
        // all.
        EXPECT_FALSE(bitIdentical(early, poseOf({state, 0.2, 5, 1})));
    }
    // runAway's gait follows the phase; its mouth and bubble still follow time.
    const Pose early = poseOf({MascotState::runAway, 0.2, 0, 1, 1.3});
    // 0.2 s and 0.9 s lie on both sides of the change from the o mouth to the grin, so whole poses
    // would differ here and only the gait fields are compared.
    const Pose late = poseOf({MascotState::runAway, 0.9, 0, 1, 1.3});
    for (const char* field : {"frontThigh", "backShin", "frontUpperArm", "backForearm", "bodyY", "stridePhase"})
        EXPECT_EQ(number(early, field), number(late, field)) << field;
    // The delivery's run-in too.
    EXPECT_TRUE(bitIdentical(poseOf({MascotState::reminderDelivery, 0.1, 0, 1, 0.4}),
                             poseOf({MascotState::reminderDelivery, 1.0, 0, 1, 0.4})));
}

// States that turn the body pass through facing 0. A formula that divides by the facing would give
// infinity or NaN there, and the value would go on into whatever is computed from the pose.
TEST(PoseLibrary, FacingThroughZeroGivesFinitePoses) {
    for (const MascotState state : kAllMascotStates) {
        // The times reach different phases of the longer states: 1.2 s is in the delivery's skid
        // and 1.45 s is in its turn.
        for (const double t : {0.0, 0.5, 1.2, 1.45, 2.1, 3.0}) {
            const Pose pose = poseOf({state, t, 3, 0});
            for (const PoseField& field : poseFields()) {
                // Only members of type double can be infinite or NaN. For enums and flags get_if
                // returns null, and the field is skipped.
                if (const auto member = std::get_if<double Pose::*>(&field.member)) {
                    EXPECT_TRUE(std::isfinite(pose.**member)) << describe({state, t, 3, 0}) << ": " << field.name;
                }
            }
        }
    }
    // The spin passes through facing 0 on its own, and ends where it began.
    EXPECT_NEAR(poseOf({MascotState::spin, 0, 0, 0.8}).facing, 0.8, 1e-12);
    // 0.8 rather than 1 shows that the spin scales the facing it was given and comes back to it,
    // instead of ending at a fixed side.
    EXPECT_NEAR(poseOf({MascotState::spin, 1, 0, 0.8}).facing, 0.8, 1e-12);
}

TEST(FramePose, CrossFadeAtBlendZeroHalfAndOne) {
    // idle fading in over celebrate: the weight is smooth(blend).
    MascotFrame frame{.state = MascotState::idle,
                      .stateTime = 1,
                      .clock = 1,
                      .previous = MascotState::celebrate,
                      .previousTime = 0.375};
    // Uses the frame's state time and clock, so it is what the finished fade has to arrive at.
    const Pose idlePose = poseOf({MascotState::idle, 1, 1});
    // Both are kept across all the calls below, so each call also has to overwrite what the one
    // before left behind.
    Pose pose, scratch;

    frame.blend = 0;
    fillFramePose(pose, scratch, frame);
    // At weight 0 the numbers are still those of celebrate at 0.375 s, the top of its jump, with
    // no rounding from the mix.
    EXPECT_EQ(pose.bodyY, -28);
    EXPECT_EQ(pose.mouth, Mouth::laugh);
    EXPECT_EQ(pose.blush, 1);  // this pose's: shows at once
    EXPECT_EQ(pose.confetti, 1);

    frame.blend = 0.5;
    fillFramePose(pose, scratch, frame);
    // smooth(0.5) is 0.5, so the height is the plain mean, about -14.41, and the confetti has
    // dropped halfway from 1 to 0.
    EXPECT_NEAR(pose.bodyY, (-28 + -0.8138233817188155) / 2, 1e-12);
    EXPECT_NEAR(pose.confetti, 0.5, 1e-12);
    // A mouth cannot be mixed, so it switches as a whole; at half the fade it is already the smile
    // of idle.
    EXPECT_EQ(pose.mouth, Mouth::smile);
    EXPECT_EQ(pose.blush, 1);

    frame.blend = 0.25;  // weight smooth(0.25) = 0.15625
    fillFramePose(pose, scratch, frame);
    // At a quarter of the blend the weight is 3 * 0.0625 - 2 * 0.015625 = 0.15625, which gives
    // about -23.75. A linear fade would already be near -21.2, so this row tells the two apart, as
    // 0, 0.5 and 1 cannot.
    EXPECT_NEAR(pose.bodyY, -28 + (-0.8138233817188155 + 28) * 0.15625, 1e-12);

    frame.blend = 1;
    fillFramePose(pose, scratch, frame);
    // The previous state is still set here, yet nothing of it may remain, not even a rounding
    // difference.
    EXPECT_TRUE(bitIdentical(pose, idlePose));
    // Without a previous state there is nothing to fade from, so the blend is ignored: even at 0
    // the frame shows idle in full.
    frame.previous.reset();
    frame.blend = 0;
    fillFramePose(pose, scratch, frame);
    EXPECT_TRUE(bitIdentical(pose, idlePose));
}

}  // namespace
}  // namespace zivo::buddy

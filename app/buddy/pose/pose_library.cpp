/*
 * Computes the complete pose for a mascot state at a given time. fillFramePose computes the
 * current state's pose and, during a transition, the previous state's pose into a scratch object,
 * then cross-fades the two. computePose resets the pose, sets clock, facing and blink, and passes
 * it to the code for that state, which writes only what differs from neutral. Several states start
 * from a shared base such as run, holdSign or presenceStand and then overwrite parts of it, so the
 * order of writes matters.
 */
#include "app/buddy/pose/pose_library.h"

#include "app/buddy/pose/pose_math.h"

#include <algorithm>
#include <cmath>

namespace zivo::buddy {
namespace {

using namespace pose_math;

constexpr double kTwoPi = 2 * kPi;

// The calm stand under every presence state.
void presenceStand(Pose& p, double t) {
    // One sine drives the whole breath: at s = 1 the figure is 1.012 tall and 0.992 wide, so it
    // narrows as it stretches.
    const double s = std::sin(2.2 * t);
    p.scaleY = 1 + 0.012 * s;
    p.scaleX = 1 - 0.008 * s;
    // Maps s from -1..1 to 0..1, so the body moves between 0 and -0.9 and never sinks below the
    // ground.
    p.bodyY = -0.9 * (0.5 * s + 0.5);
    p.tiltPivotY = 0;
    p.faceTurn = 0.05;
    p.gazeX = 0;
    p.backUpperArm = -0.14 - 0.03 * s;
    // Limb angles are absolute, not relative to the parent limb, so the forearm is written as the
    // upper arm plus a bend. Otherwise it would not follow the swing.
    p.backForearm = p.backUpperArm + 0.1;
}

// The base of the nudges: the sign held up in the front hand.
void holdSign(Pose& p) {
    // Call this before the state's own writes: it sets faceTurn and feetOut as well as the arm,
    // and nudge3 replaces the faceTurn afterwards.
    p.reachFront(24, -96, 1, 0);
    p.frontHandBusy = true;
    p.sign = 1;
    p.faceTurn = 0.1;
    p.feetOut = 1;
}

// Skidding to a stop, x from 0 to 1, arms thrown back.
void skid(Pose& p, double x) {
    // Goes from -0.3 at x = 0 to -0.18 at x = 1. Delivery's standing-up step starts from that
    // -0.18 and from the final dust of 0.4, so changing either here makes a jump there.
    p.lean = -0.3 * (1 - 0.4 * x);
    p.frontThigh = 0.65;
    p.frontShin = 0.55;
    p.backThigh = -0.3;
    p.backShin = -1.1;
    p.frontFoot = 0.5;
    p.bodyY = 2;
    p.frontUpperArm = -1.7;
    p.frontForearm = -2.3;
    p.backUpperArm = -2.1;
    p.backForearm = -2.7;
    p.eyes = Eyes::wide;
    p.mouth = Mouth::o;
    p.brows = Brows::raised;
    p.dust = 1 - 0.6 * x;
    p.faceTurn = 1;
    p.feetOut = 0;
    p.wind = 0.6 * (1 - x);
}

// x moved towards `target` by v.
double towards(double x, double target, double v) {
    // v = 0 keeps x and v = 1 gives the target; towards(0.3, 1, 0.5) is 0.65.
    return x + v * (target - x);
}

void idle(Pose& p, double t) {
    const double s = std::sin(2.2 * t);
    p.scaleY = 1 + 0.012 * s;
    p.scaleX = 1 - 0.008 * s;
    p.bodyY = -0.9 * (0.5 * s + 0.5);
    p.tilt = 0.016 * std::sin(0.85 * t);
    // Pivoting on the ground keeps the feet in place while the body sways; the default pivot at
    // the hips would swing them sideways.
    p.tiltPivotY = 0;
    p.headTilt = 0.05 * std::sin(0.9 * t);
    p.faceTurn = 0.3 + 0.15 * std::sin(0.45 * t);
    // The 0.5 phase puts the eyes about 1.1 s ahead of the head turn, which runs at the same rate.
    p.gazeX = 0.4 * std::sin(0.45 * t + 0.5);
    p.backUpperArm = -0.14 - 0.03 * s;
    p.backForearm = p.backUpperArm + 0.1;
    p.frontUpperArm = 0.14 + 0.03 * s;
    p.frontForearm = p.frontUpperArm - 0.1;

    // Beats follow the continuous clock rather than t, so entering idle again does not restart
    // them. This relies on computePose having set p.clock.
    const IdleBeatAt beat = idleBeat(p.clock);
    const double v = beat.strength;
    if (!(v > 0)) return;
    switch (beat.beat) {
        case IdleBeat::lookRight:
            // Moves from the current sway value, not from a fixed one, so the look joins the sway
            // without a jump at both ends of the beat.
            p.faceTurn = towards(p.faceTurn, 1, v);
            p.gazeX = towards(p.gazeX, 1, v);
            break;
        case IdleBeat::lookLeft:
            p.faceTurn = towards(p.faceTurn, -0.4, v);
            p.gazeX = towards(p.gazeX, -1, v);
            break;
        case IdleBeat::smile:
            p.blush = 1 + 0.4 * v;
            // Eye and mouth shapes cannot be mixed, so they change once the beat passes half
            // strength, while the blush grows with it.
            if (v > 0.5) {
                p.eyes = Eyes::happy;
                p.mouth = Mouth::grin;
            }
            break;
        case IdleBeat::cheeky:
            if (v > 0.5) {
                p.brows = Brows::mischief;
                p.mouth = Mouth::smirk;
            }
            break;
        case IdleBeat::wink:
            if (v > 0.5) p.eyes = Eyes::wink;
            break;
        case IdleBeat::none:
            break;
    }
}

// The running gait shared by run, exit, runAway and delivery. The back limbs use the front limbs'
// sine with the opposite sign, half a cycle apart. amp scales the swing of thighs and arms but not
// the knee bend or the bounce.
void run(Pose& p, double phase, double amp = 1) {
    const double s = std::sin(phase), k = std::cos(phase);
    p.running = true;
    p.stridePhase = phase;
    p.windPhase = phase;
    p.feetOut = 0;
    p.frontThigh = 0.72 * amp * s;
    // The knee folds while the thigh swings forward (k above 0) and keeps a bend of 0.3 on the way
    // back. At phase 0 the front shin is at -1.5 and the back shin at -0.3.
    p.frontShin = p.frontThigh - (1.2 * pos(k) + 0.3);
    p.backThigh = -0.72 * amp * s;
    p.backShin = p.backThigh - (1.2 * pos(-k) + 0.3);
    p.frontFoot = 0.25 * k;
    p.backFoot = -0.25 * k;
    // Each arm swings against the leg on its own side.
    p.frontUpperArm = -0.95 * amp * s;
    p.frontForearm = p.frontUpperArm + 1.6;
    p.backUpperArm = 0.95 * amp * s;
    p.backForearm = p.backUpperArm + 1.6;
    // The absolute sine gives two bounces per cycle, one for each foot: bodyY is 1 at phase 0 and
    // -6 a quarter cycle later. The scale follows it, squashed when low and stretched when high.
    p.bodyY = 1 - 7 * std::abs(s);
    p.scaleY = 0.95 + 0.08 * std::abs(s);
    p.scaleX = 1.05 - 0.07 * std::abs(s);
    p.lean = 0.14;
    p.headBob = 1.2 * std::cos(2 * phase);
    p.headTilt = 0.04 * std::sin(2 * phase);
    p.faceTurn = 1;
    p.mouth = Mouth::grin;
    p.mouthOpen = 0.75;
    p.brows = Brows::raised;
    p.wind = 1;
}

void runAway(Pose& p, std::optional<double> runPhase, double t) {
    // The caller's phase wins when there is one; otherwise the legs make 3.4 cycles per second of
    // state time.
    const double phase = runPhase.value_or(kTwoPi * 3.4 * t);
    // Has to come first, because the arms, lean, mouth and brows it sets are replaced below.
    run(p, phase, 1.1);
    // Angles count from straight down, so 1.8 to 2.8 lies above the horizontal: the arms are up in
    // the air.
    const double b = 2.3 + 0.5 * std::sin(phase);
    p.frontUpperArm = b;
    p.frontForearm = b + 0.4;
    // Shifted by 1 radian so that the two arms do not wave in step.
    const double e = -2.3 + 0.5 * std::sin(phase + 1);
    p.backUpperArm = e;
    p.backForearm = e - 0.4;
    p.lean = 0.24;
    p.eyes = Eyes::wide;
    p.mouth = t < 0.6 ? Mouth::o : Mouth::grin;
    p.brows = Brows::worried;
    p.bubble = Bubble::exclaim;
    p.bubbleAmount = window(t, 0, 0.75, 0.12);
}

void skidPeek(Pose& p, double t) {
    // Passes through the whole skid in 0.4 s; nothing below runs until it is over.
    if (t < 0.4) {
        skid(p, ramp(t, 0, 0.4));
        return;
    }
    const double b = smooth(ramp(t, 0.4, 0.7));
    p.dust = 0.4 * (1 - ramp(t, 0.4, 0.8));
    p.lean = -0.2 + 0.26 * b;
    // Runs from 1 to -0.15, so the face turns from the running direction to slightly behind.
    p.faceTurn = 1 - 1.15 * b;
    p.gazeX = -0.9 * b;
    // The ramp brings the tremble in gradually between 0.8 and 1.0 s; without it the body would
    // jump to wherever the sine happens to be.
    p.bodyY = 3 + 0.8 * ramp(t, 0.8, 1.0) * std::sin(28 * t);
    p.frontThigh = 0.5;
    p.frontShin = -0.3;
    p.backThigh = -0.1;
    p.backShin = -0.9;
    p.backFoot = -0.3;
    p.feetOut = 0;
    // The hand moves with the face, whose features shift by 5.5 x faceTurn: x goes from 11.5 down
    // to 5.175 during the turn.
    p.reachFront(6 + 5.5 * p.faceTurn, -84, 1, 1);
    p.reachBack(-17, -44);
    p.brows = Brows::mischief;
    p.browLift = t < 1.6 ? 1.6 * std::sin(16 * t) : 0;
    p.mouth = Mouth::smirk;
    p.headTilt = 0.1 * b;
    p.blush = 1.3;
}

void wink(Pose& p, double t) {
    // Half a sine over 0.25 s, zero at both ends, so the hop starts and lands on the ground.
    p.bodyY = -7 * std::sin(kPi * ramp(t, 0, 0.25));
    p.faceTurn = 0.1;
    p.eyes = t > 0.25 && t < 1.3 ? Eyes::wink : Eyes::open;
    // Cancels the clock's blink set by computePose, which could otherwise shut the eye that the
    // wink keeps open.
    p.blink = 0;
    p.brows = Brows::mischief;
    p.mouth = Mouth::grin;
    p.reachFront(31, -84, 1, 1);
    p.thumbUp = true;
    p.reachBack(-17, -44);
    p.sparkle = window(t, 0.3, 1.1);
    p.headTilt = 0.12 * smooth(ramp(t, 0.1, 0.35));
}

// Four stages by time: stumbling until 0.22 s, down until 1.15 s, popping up until 1.45 s, then
// the final pose. Each stage sets its own limbs, because the pose was reset and nothing carries
// over from the previous frame.
void trip(Pose& p, double t) {
    p.feetOut = 0;
    p.tiltPivotY = -38;
    if (t < 0.22) {  // stumbling
        p.lean = 0.14 + 0.5 * ramp(t, 0, 0.22);
        p.frontThigh = -0.4;
        p.frontShin = -0.9;
        p.backThigh = 0.4;
        p.backShin = 0.2;
        p.frontUpperArm = 1.8;
        p.frontForearm = 2.4;
        p.backUpperArm = 1.5;
        p.backForearm = 2;
        p.eyes = Eyes::wide;
        p.mouth = Mouth::o;
        p.brows = Brows::worried;
        p.faceTurn = 1;
    } else if (t < 1.15) {  // falling flat and lying
        const double b = smooth(ramp(t, 0.22, 0.5));
        // Tips the figure by 1.3 radians, about 74 degrees, around the hips. The shift down by 22
        // and back by 8 belongs to the same fall and uses the same b.
        p.tilt = 1.3 * b;
        p.bodyY = 22 * b;
        p.bodyX = -8 * b;
        p.lean = 0.3 * (1 - b);
        p.frontUpperArm = 2.6;
        p.frontForearm = 2.85;
        p.backUpperArm = 2.3;
        p.backForearm = 2.6;
        // The shins take kick and 1 - kick, so one bends as the other straightens.
        const double kick = t > 0.55 ? 0.5 + 0.5 * std::sin(14 * t) : 0;
        p.frontThigh = -0.2;
        p.frontShin = -0.2 - 0.9 * kick;
        p.backThigh = 0.05;
        p.backShin = 0.05 - 0.9 * (1 - kick);
        p.faceTurn = 0.6;
        if (t > 0.5) {  // the impact
            // The squash is deepest at the moment of impact, 0.9, and is gone by 0.62 s, well
            // before the dust settles.
            p.scaleY = 1 - 0.1 * (1 - ramp(t, 0.5, 0.62));
            p.dust = 1 - ramp(t, 0.5, 1.05);
            p.eyes = Eyes::squeeze;
            p.mouth = Mouth::pout;
            p.dizzy = ramp(t, 0.55, 0.7);
        } else {
            p.eyes = Eyes::wide;
            p.mouth = Mouth::o;
        }
    } else if (t < 1.45) {  // popping up
        const double b = smooth(ramp(t, 1.15, 1.45));
        p.tilt = 1.3 * (1 - b);
        // Starts at 22, where the lying stage ended, and finishes at 0. The sine adds the leap:
        // halfway the value is 22 - 11 - 26 = -15, so the body is above the ground.
        p.bodyY = 22 - 22 * b - 26 * std::sin(kPi * b);
        p.bodyX = -8 * (1 - b);
        p.reachFront(36, -100, 1, 0);
        p.reachBack(-36, -100);
        p.frontThigh = 0.4;
        p.frontShin = -0.6;
        p.backThigh = -0.2;
        p.backShin = -1;
        p.eyes = Eyes::happy;
        p.mouth = Mouth::laugh;
        p.faceTurn = 0;
    } else {  // ta-da
        // The landing squash of the pop-up, 0.9 high and 1.07 wide, relaxes to 1 in 0.17 s.
        const double a = ramp(t, 1.45, 1.62);
        p.scaleY = 1 - 0.1 * (1 - a);
        p.scaleX = 1 + 0.07 * (1 - a);
        p.reachFront(37, -101, 1, 0);
        p.reachBack(-37, -101);
        p.feetOut = 1;
        p.frontThigh = 0.2;
        p.frontShin = 0.15;
        p.backThigh = -0.2;
        p.backShin = -0.15;
        p.eyes = Eyes::happy;
        p.mouth = Mouth::laugh;
        p.brows = Brows::raised;
        p.faceTurn = 0;
        p.sparkle = window(t, 1.45, 2.3);
    }
}

void sticky(Pose& p, double t) {
    p.faceTurn = 0.6;
    p.feetOut = 0.4;
    p.brows = Brows::mischief;
    p.mouth = Mouth::smirk;
    p.reachBack(-17, -44);
    // The front hand's path is continuous over the four stages: (10, -44), wound up to (-6, -104),
    // across to (48, -100) and back to (17, -44). A change to one end point has to be repeated in
    // the stage that follows.
    if (t < 0.3) {
        p.reachFront(10, -44, 1, 1);
        p.heldNote = ramp(t, 0.1, 0.2);
    } else if (t < 0.55) {  // winding up
        const double k = smooth(ramp(t, 0.3, 0.5));
        p.reachFront(10 - 16 * k, -44 - 60 * k, 1, 1);
        p.lean = -0.14 * k;
        p.heldNote = 1;
        p.eyes = Eyes::open;
        p.gazeX = 1;
    } else if (t < 0.95) {  // the slap
        const double a = ramp(t, 0.55, 0.62);
        p.reachFront(-6 + 54 * a, -104 + 4 * a, 0, 1);
        p.lean = -0.14 + 0.26 * a;
        // heldNote stays at its reset value of 0 from here on, so the note leaves the hand in the
        // same frame in which it appears slapped on.
        p.slappedNote = 1;
        p.eyes = Eyes::happy;
        p.mouth = Mouth::grin;
        p.scaleY = 1 - 0.04 * (1 - ramp(t, 0.62, 0.75));
    } else {  // admiring it
        const double k = smooth(ramp(t, 0.95, 1.2));
        p.reachFront(48 - 31 * k, -100 + 56 * k, 1, -0.3);
        p.headTilt = -0.12 * k;
        p.slappedNote = 1;
        p.eyes = t > 1.25 && t < 1.6 ? Eyes::wink : Eyes::open;
        p.mouth = Mouth::grin;
        p.brows = Brows::raised;
        p.faceTurn = 0.6 - 0.5 * k;
    }
}

void tiptoe(Pose& p, double t) {
    const double phase = kTwoPi * t / 1.4;
    const double s = std::sin(phase);
    p.lean = 0.18;
    p.bodyY = -3 - 3 * std::abs(s);
    p.feetOut = 0;
    // pos(s) and pos(-s) take turns being above zero, so one leg lifts at a time. The shin folds
    // back by up to 1.4 more than its thigh.
    p.frontThigh = 0.12 + 0.5 * pos(s);
    p.frontShin = p.frontThigh - 1.4 * pos(s) - 0.12;
    p.backThigh = -0.14 + 0.5 * pos(-s);
    p.backShin = p.backThigh - 1.4 * pos(-s) - 0.12;
    // Negative values point the toes down.
    p.frontFoot = -0.55;
    p.backFoot = -0.55;
    p.faceTurn = 0.45;
    // The x is worked out for the faceTurn of 0.45 set just above; changing that value alone would
    // move the face away from the finger.
    p.reachFront(6.475, -88, 1, 1);  // a finger at the lips: 5.5 x faceTurn + 4
    p.fingerUp = true;
    p.reachBack(-28, -62, -1);
    // The eyes dart between the two sides without easing.
    p.gazeX = std::sin(2.5 * t) > 0 ? -1 : 0.6;
    p.brows = Brows::mischief;
    p.mouth = Mouth::o;
    p.mouthOpen = 0.6;
    p.headBob = std::sin(2 * phase);
    p.stridePhase = phase;
}

void giggle(Pose& p, double t) {
    // The shaking, bouncing and head wobble are all multiplied by 1 - a, so they die out together
    // between 1.2 and 1.6 s.
    const double a = ramp(t, 1.2, 1.6);
    p.bodyX = 1.2 * std::sin(45 * t) * (1 - a);
    const double s = std::sin(13 * t);
    p.bodyY = -2.5 * std::abs(s) * (1 - a);
    p.headTilt = 0.12 * s * (1 - a);
    p.faceTurn = 0.1;
    p.eyes = Eyes::happy;
    p.mouth = Mouth::laugh;
    p.mouthOpen = 0.8 + 0.2 * std::sin(26 * t);
    p.reachFront(7, -52, 1, 1);
    // Reads the faceTurn set above, so it has to stay after it; with 0.1 the hand goes to x =
    // -4.45.
    p.reachBack(5.5 * p.faceTurn - 5, -86, 1);
    p.backArmInFront = true;
    p.bubble = Bubble::giggle;
    p.bubbleAmount = window(t, 0, 1.6, 0.2);
    p.blush = 1.6;
}

void spin(Pose& p, double t, double f) {
    // One full turn within a second: facing goes from f through 0 to -f at 0.5 s and back to f, so
    // the spin ends the way it began.
    p.facing = f * std::cos(kTwoPi * smooth(ramp(t, 0, 1)));
    p.bodyY = -14 * std::sin(kPi * ramp(t, 0, 1));
    p.reachFront(37, -82, 1, -1);
    p.reachBack(-37, -82, -1);
    p.frontThigh = 0.3;
    p.frontShin = -0.5;
    p.eyes = Eyes::happy;
    p.mouth = Mouth::grin;
    p.faceTurn = 0;
    p.sparkle = window(t, 0.2, 1);
    p.wind = 0.4;
}

void nudge1(Pose& p, double t) {
    holdSign(p);
    p.reachBack(-34 + 5 * std::sin(14 * t), -105);
    p.backHandBusy = true;
    p.mouth = Mouth::grin;
    p.brows = Brows::raised;
    // The minus and the absolute value let the body only rise, touching the ground about every
    // 1.05 s.
    p.bodyY = -1.5 * std::abs(std::sin(3 * t));
    p.bubble = Bubble::hey;
    // The time wraps every 3.2 s, so the bubble comes back for as long as the state lasts.
    p.bubbleAmount = window(mod(t, 3.2), 0.1, 1.5);
}

void nudge2(Pose& p, double t) {
    holdSign(p);
    // One jump every 0.6 s: s is 0 at takeoff and landing and 1 at 0.3 s. Height and knee bend
    // both derive from it.
    const double s = std::sin(kPi * mod(t, 0.6) / 0.6);
    p.bodyY = -22 * s;
    // Below 0.18 the figure counts as touching the ground, which is roughly 0.07 s around each
    // landing, and it is drawn squashed instead of stretched.
    const bool airborne = s >= 0.18;
    p.scaleY = airborne ? 1.04 : 0.92;
    p.scaleX = airborne ? 0.97 : 1.06;
    p.frontThigh = 0.06 + 0.5 * s;
    p.frontShin = p.frontThigh - 1.2 * s;
    p.backThigh = 0.3 * s - 0.06;
    p.backShin = p.backThigh - 1.2 * s;
    p.reachBack(-33 + 4 * std::sin(16 * t), -106);
    p.backHandBusy = true;
    p.mouth = Mouth::shout;
    p.mouthOpen = 0.8;
    p.brows = Brows::raised;
    p.alarm = 0.5;
}

void nudge3(Pose& p, double t) {
    holdSign(p);
    // The back hand crosses over to the sign, just under the front hand at (24, -96). It therefore
    // has to be drawn in front of the body.
    p.reachBack(21, -82, 1);
    p.backArmInFront = true;
    p.backHandBusy = true;
    p.signScale = 1.12;
    p.signTilt = 0.05 * std::sin(24 * t);
    p.bodyY = -9 * std::sin(kPi * mod(t, 0.4) / 0.4);
    // 15.7 is about 2 pi / 0.4, one leg cycle per 0.4 s hop. Change both together, or legs and
    // hops drift apart.
    const double s = std::sin(15.7 * t);
    p.frontThigh = 0.06 + 0.25 * pos(s);
    p.frontShin = p.frontThigh - 0.6 * pos(s);
    p.backThigh = -0.06 - 0.25 * pos(-s);
    p.backShin = p.backThigh - 0.6 * pos(-s);
    p.eyes = Eyes::wide;
    p.brows = Brows::worried;
    p.mouth = Mouth::shout;
    p.alarm = 1;
    p.faceTurn = 0;
}

void snooze(Pose& p, double t) {
    p.backArmInFront = true;
    // Each hand goes to the other side of the body, the front one to x = -9 and the back one to x
    // = 10, which folds the arms.
    p.reachFront(-9, -55, 1, 0.6);
    p.reachBack(10, -58, 0.6);
    // The foot taps 2.2 times a second; pos cuts off the lower half of the sine, so the toe rests
    // between taps.
    p.frontFoot = 0.5 * pos(std::sin(kTwoPi * 2.2 * t));
    p.frontThigh = 0.2;
    p.frontShin = 0.2;
    p.feetOut = 1;
    p.lean = -0.04;
    p.headTilt = 0.02 * std::sin(1.3 * t) - 0.09;
    p.faceTurn = -0.5;
    // Glance and bubble share this 3.2 s cycle: the eyes flick to the other side after 2 s, when
    // the bubble is gone at 1.5 s.
    const double m = mod(t, 3.2);
    p.gazeX = m > 2 ? 1 : -0.6;
    p.eyes = Eyes::cross;
    p.brows = Brows::cross;
    p.mouth = Mouth::pout;
    p.bubble = Bubble::hmph;
    p.bubbleAmount = window(m, 0.2, 1.5);
    p.blush = 1.4;
}

void celebrate(Pose& p, double t) {
    const double s = std::sin(kPi * mod(t, 0.75) / 0.75);
    p.bodyY = -28 * s;
    // Squashes only near the ground. At s = 0.2 the formulas give exactly 1 and 1, the default
    // scale, so takeoff and landing show no step.
    if (s < 0.2) {
        p.scaleY = 0.92 + 0.4 * s;
        p.scaleX = 1.06 - 0.3 * s;
    }
    const double w = std::sin(10 * t);
    // w moves the two hands apart and together as mirror images.
    p.reachFront(34 + 3 * w, -106, 1, 0);
    p.reachBack(-34 - 3 * w, -106);
    p.frontThigh = 0.45 * s;
    p.frontShin = p.frontThigh - 1.3 * s;
    p.backThigh = -0.45 * s;
    p.backShin = p.backThigh - 1.3 * s;
    p.feetOut = 1;
    p.eyes = Eyes::happy;
    p.mouth = Mouth::laugh;
    p.brows = Brows::raised;
    p.confetti = 1;
    p.sparkle = 0.5 + 0.5 * std::sin(5 * t);
    p.faceTurn = 0;
    p.blush = 1.4;
}

// Runs in, skids, turns to face +1 and holds up the reminder sign.
void delivery(Pose& p, std::optional<double> runPhase, double t, double f) {
    // Only the run-in uses the caller's phase; from 1.1 s on everything depends on t.
    if (t < 1.1) {
        run(p, runPhase.value_or(kTwoPi * 2.6 * t));
        return;
    }
    // Eases from the arriving direction to +1. An f of -1 passes through 0 halfway, while an f of
    // 1 stays put.
    p.facing = f + (1 - f) * smooth(ramp(t, 1.25, 1.5));
    if (t < 1.5) {  // braking
        const double g = ramp(t, 1.1, 1.5);
        // The first 60 percent of the braking, until 1.34 s, is the skid; dividing by 0.6
        // stretches that part to the 0..1 skid expects.
        if (g < 0.6) {
            skid(p, g / 0.6);
        } else {  // standing up out of the skid; the arms back at rest
            const double h = smooth((g - 0.6) / 0.4);
            // At h = 0 these lines repeat the final lean, legs, height and dust of skid. At h = 1
            // the thighs and shins are at the neutral 0.06 and -0.06.
            p.lean = -0.18 * (1 - h);
            p.frontThigh = 0.65 - 0.59 * h;
            p.frontShin = 0.55 - 0.49 * h;
            p.backThigh = -0.3 + 0.24 * h;
            p.backShin = -1.1 + 1.04 * h;
            p.bodyY = 2 * (1 - h);
            p.dust = 0.4 * (1 - h);
            p.feetOut = h;
            p.faceTurn = 1 - 0.9 * h;
            p.eyes = Eyes::open;
            p.mouth = Mouth::grin;
            p.brows = Brows::raised;
        }
        return;
    }
    p.feetOut = 1;
    p.reachBack(-17, -44);  // hand on the hip
    if (t < 2.3) {          // hello wave
        const double u = t - 1.5;
        p.bodyY = -8 * std::sin(kPi * ramp(u, 0, 0.3));
        p.reachFront(34 + 5 * std::sin(15 * u), -104, 1, 0);
        p.faceTurn = 0.1;
        p.mouth = Mouth::grin;
        p.brows = Brows::raised;
        p.eyes = u > 0.1 && u < 0.55 ? Eyes::happy : Eyes::open;
        p.blush = 1.3;
        return;
    }
    // Showing the sign, from where the wave ended.
    const double h = smooth(ramp(t, 2.3, 2.65));
    // The wave ends at u = 0.8, where its sine argument is 15 x 0.8 = 12. Starting from that x,
    // about 31.3, keeps the hand from jumping; the 12 has to change with the wave's speed or
    // length.
    const double x0 = 34 + 5 * std::sin(12.0);
    // Ends at (24, -96), the same spot holdSign uses.
    p.reachFront(x0 + (24 - x0) * h, -104 + 8 * h, 1, 0);
    p.frontHandBusy = true;
    p.sign = ramp(t, 2.3, 2.8);
    p.faceTurn = 0.1;
    p.mouth = Mouth::grin;
    p.brows = Brows::raised;
    if (t > 2.8) {  // waiting with the sign
        // Counting from the start of the wait makes both sines begin at 0, so the bounce and head
        // sway grow out of the still pose.
        const double w = t - 2.8;
        p.bodyY = -1.5 * std::abs(std::sin(3 * w));
        p.headTilt = 0.05 * std::sin(1.7 * w);
        p.mouth = Mouth::smile;
    }
}

// Startled, crouching, leaping with a turn, then landed. The leap sets no bodyY, so this pose
// provides only the turn and the stretch.
void leapIn(Pose& p, double t, double f) {
    if (t < 0.95) {  // arriving
        p.eyes = Eyes::wide;
        p.mouth = Mouth::o;
        p.mouthOpen = 0.7;
        p.brows = Brows::raised;
        p.faceTurn = 0;
        p.alarm = window(t, 0.15, 0.7, 0.12);
        if (t < 0.6) {
            p.reachFront(22, -116, 1, -1);
            p.reachBack(-22, -116, -1);
            p.headTilt = 0.08 * std::sin(14 * t) * (1 - ramp(t, 0.3, 0.6));
        } else {  // crouching for the jump
            const double k = smooth(ramp(t, 0.6, 0.95));
            // Starts at (22, -116), where the arms were held until 0.6 s, and lowers both hands by
            // 56 as the knees bend.
            p.reachFront(22 + 8 * k, -116 + 56 * k, 1, 0);
            p.reachBack(-22 - 4 * k, -116 + 56 * k);
            p.frontThigh = 0.5 * k;
            p.frontShin = -0.7 * k;
            p.backThigh = 0.2 * k;
            p.backShin = -0.9 * k;
            p.scaleY = 1 - 0.08 * k;
            p.scaleX = 1 + 0.05 * k;
        }
    } else if (t < 2.05) {  // the leap with a turn
        const double u = ramp(t, 0.95, 2.05);
        // A full turn that is over at 85 percent of the leap, so the figure faces f again before
        // it lands.
        p.facing = f * std::cos(kTwoPi * smooth(ramp(u, 0.05, 0.85)));
        p.reachFront(36, -84, 1, -1);
        p.reachBack(-36, -84, -1);
        p.frontThigh = 0.45;
        p.frontShin = -0.35;
        p.backThigh = -0.15;
        p.backShin = -0.6;
        // Zero at both ends of the leap, so the stretch starts from and returns to normal size.
        const double v = std::sin(kPi * u);
        p.scaleY = 1 + 0.07 * v;
        p.scaleX = 1 - 0.05 * v;
        p.eyes = Eyes::happy;
        p.mouth = Mouth::grin;
        p.faceTurn = 0;
        p.wind = 0.6;
        p.sparkle = window(u, 0.2, 0.9, 0.15);
    } else {  // landed, facing +1 whatever the facing was
        // Borrows the first frame of delivery's wave by holding its time at 1.5. That is past the
        // run-in, so no run phase is needed, and an f of 1 fixes the facing.
        delivery(p, std::nullopt, 1.5, 1);
        const double q = leapSquash(t);
        p.scaleY = q;
        // Widens as the height drops: at the lowest q of 0.76 the width is 1.18.
        p.scaleX = 1 + 0.75 * (1 - q);
    }
}

// Hanging from one hand, swinging about the grip, waving the other.
void hang(Pose& p, double t) {
    // The pivot lies overhead near the gripping hand at (6, -146), so the body swings while the
    // hand hardly moves. The default hip pivot would drag the grip sideways.
    p.tiltPivotY = -150;
    p.tilt = 0.08 * std::sin(2.4 * t);
    p.reachFront(6, -146, 1, -1);
    p.frontHandBusy = true;
    p.reachBack(-30, -96 + 4 * std::sin(9 * t), -1);
    const double s = std::sin(6 * t);
    p.frontThigh = 0.25 + 0.25 * s;
    p.frontShin = p.frontThigh - 0.4;
    p.backThigh = -0.1 - 0.25 * s;
    p.backShin = p.backThigh - 0.3;
    p.feetOut = 0;
    p.faceTurn = 0;
    p.eyes = Eyes::happy;
    p.mouth = Mouth::laugh;
    p.brows = Brows::raised;
    p.blush = 1.5;
}

void fall(Pose& p, double t) {
    // Added to one hand's height and taken from the other's, so the arms flail up and down in turn
    // while spreading together.
    const double a = 6 * std::sin(22 * t);
    p.reachFront(30 + a, -112 - a, 1, -1);
    p.reachBack(-30 - a, a - 108, -1);
    const double w = 0.3 * std::sin(16 * t);
    p.frontThigh = 0.4 + w;
    p.frontShin = p.frontThigh - 0.8;
    p.backThigh = -0.2 - w;
    p.backShin = p.backThigh - 0.7;
    p.feetOut = 0;
    p.faceTurn = 0;
    p.eyes = Eyes::wide;
    p.mouth = Mouth::shout;
    p.mouthOpen = 0.9;
    p.brows = Brows::worried;
    p.wind = 0.8;
}

void dangle(Pose& p, double t) {
    p.reachFront(8, -128, 1, -1);
    p.reachBack(-8, -128, -1);
    p.backArmInFront = false;
    const double s = std::sin(7 * t);
    p.frontThigh = 0.35 * s;
    // The constant 0.35 keeps the knee bent, and pos(s) bends it further while that leg is in
    // front.
    p.frontShin = 0.35 * s - 0.35 - 0.3 * pos(s);
    p.backThigh = -0.35 * s;
    p.backShin = -0.35 * s - 0.35 - 0.3 * pos(-s);
    p.feetOut = 0;
    p.faceTurn = 0;
    if (t < 0.8) {
        p.eyes = Eyes::wide;
        p.mouth = Mouth::o;
        p.brows = Brows::worried;
    } else {
        p.eyes = Eyes::happy;
        p.mouth = Mouth::laugh;
        p.brows = Brows::raised;
    }
}

// A hand cupped at the ear; with `nodding` (the hearing state) no hop, and the
// head nods along.
void listen(Pose& p, double t, bool nodding = false) {
    // Has to come first: the hop and the crouch below adjust the bodyY and scaleY it sets, and the
    // breathing would otherwise erase them.
    presenceStand(p, t);
    // The hop lasts from 0.08 to 0.42 s and is highest, 9 units, at 0.25 s. Zero outside that
    // span, it also decides when the eyes are wide.
    const double h = nodding || t < 0.08 || t > 0.42 ? 0 : std::sin(kPi * (t - 0.08) / 0.34);
    p.bodyY -= 9 * h;
    if (!nodding && t < 0.1) p.scaleY *= 1 - 0.05 * std::sin(kPi * t / 0.1);
    const double k = smooth(ramp(t, 0.2, 0.7));
    const double n = nodding ? presenceNod(t) : 0;
    // The hand rises from (19, -44) to (23, -95). Adding n moves it along with the head, so the
    // cupped hand stays near the ear during a nod.
    p.reachFront(19 + 4 * k, -44 - 51 * k + n, 1, 1);
    p.frontHandBusy = k > 0.5;
    p.headTilt = 0.14 * k + 0.02 * std::sin(1.3 * t);
    p.headBob = 1.6 * n;
    p.eyes = h > 0.2 ? Eyes::wide : Eyes::open;
    p.brows = Brows::raised;
    p.mouth = Mouth::smile;
}

void think(Pose& p, double t) {
    presenceStand(p, t);
    const double k = smooth(ramp(t, 0, 0.45));
    // Front hand from (19, -44) to (6, -86) by the face, back hand from (-17, -44) to (8, -60)
    // below it.
    p.reachFront(19 - 13 * k, -44 - 42 * k, 1, 1);
    p.reachBack(-17 + 25 * k, -44 - 16 * k, 1);
    // The back arm switches in front of the body halfway, while its hand is crossing over.
    p.backArmInFront = k > 0.5;
    p.frontHandBusy = true;
    p.headTilt = -0.1 * k + 0.03 * std::sin(1.1 * t);
    p.gazeY = -k;
    p.gazeX = 0.5 * k;
    p.brows = Brows::raised;
    p.mouth = Mouth::pout;
}

void talk(Pose& p, double t) {
    presenceStand(p, t);
    // Numbers the 1.8 s gestures: even ones use the front hand and odd ones the back hand, while
    // the other arm keeps its resting angles.
    const double n = std::floor(t / 1.8);
    // Rises and falls between 0.1 and 1.5 s of each gesture, so the hand is low again before the
    // other one takes over.
    const double k = std::sin(kPi * ramp(t - 1.8 * n, 0.1, 1.5));
    const double y = -46 - 16 * k + 2 * k * std::sin(7 * t);
    if (mod(n, 2) != 0)
        p.reachBack(-26 - 6 * k, y, 1);
    else
        p.reachFront(26 + 6 * k, y, 1, 1);
    p.headTilt = 0.05 * std::sin(2.3 * t);
    p.eyes = Eyes::open;
    p.brows = k > 0.5 ? Brows::raised : Brows::normal;
    p.mouth = Mouth::grin;
}

void shrug(Pose& p, double t) {
    presenceStand(p, t);
    // The product of a rise and a fall: up by 0.3 s, held until 1.1 s and back down by 1.5 s.
    const double k = smooth(ramp(t, 0, 0.3)) * (1 - smooth(ramp(t, 1.1, 1.5)));
    const double y = -44 - 22 * k;
    // At full strength the hands are at (33, -66) and (-33, -66), level and symmetric.
    p.reachFront(19 + 14 * k, y, 1, 1);
    p.reachBack(-17 - 16 * k, y, 1);
    p.headTilt = 0.18 * k;
    p.headBob = 2 * k;
    p.brows = Brows::worried;
    p.mouth = Mouth::pout;
    p.eyes = Eyes::open;
}

void nod(Pose& p, double t) {
    presenceStand(p, t);
    // The absolute value turns one sine cycle into two nods, deepest at 0.225 and 0.675 s. The
    // sine is back at 0 at 0.9 s, so stopping there causes no jump.
    const double n = t < 0.9 ? std::abs(std::sin(kTwoPi * t / 0.9)) : 0;
    p.headBob = 2.4 * n;
    p.headTilt = 0.04 * n;
    p.eyes = Eyes::happy;
    p.mouth = Mouth::grin;
    p.blush = 1.3;
}

void still(Pose& p, bool holdsSign) {
    // No time is read in this state, and the clock's blink is cancelled too, so the picture never
    // moves.
    p.blink = 0;
    p.faceTurn = 0.15;
    p.gazeX = 0;
    p.feetOut = 1;
    p.mouth = Mouth::grin;
    p.brows = Brows::raised;
    p.reachBack(-17, -44);
    if (holdsSign)
        holdSign(p);
    else
        p.reachFront(35, -104, 1, 0);  // a raised hand
}

}  // namespace

double blinkAt(double clock) {
    const double m = pose_math::mod(clock, 3.7);
    if (m < 0.14) return std::sin(pose_math::kPi * m / 0.14);
    const double m2 = pose_math::mod(clock + 1.3, 9.1);
    return m2 < 0.12 ? std::sin(pose_math::kPi * m2 / 0.12) : 0;
}

// Fills the pose from its arguments alone, whatever it held before. A state without a case would
// keep the neutral pose with clock, facing and blink set.
void computePose(Pose& pose, MascotState state, bool holdsSign, std::optional<double> runPhase, double time,
                 double clock, double facing) {
    Pose& p = pose;
    const double t = time;
    // Must precede the three writes below, which it would otherwise wipe out.
    p.reset();
    p.clock = clock;
    p.facing = facing;
    p.blink = blinkAt(clock);
    // One turn per second of state time, so the factors in the cases read as gait cycles per
    // second: 2.6 for run, 0.9 for walk, 3 for exit.
    const double phi = kTwoPi * t;
    switch (state) {
        case MascotState::idle:
            idle(p, t);
            break;
        case MascotState::run:
            run(p, runPhase.value_or(2.6 * phi));
            break;
        case MascotState::walk:
            walkPose(p, runPhase.value_or(0.9 * phi));
            break;
        case MascotState::skidPeek:
            skidPeek(p, t);
            break;
        case MascotState::wink:
            wink(p, t);
            break;
        case MascotState::tripPopUp:
            trip(p, t);
            break;
        case MascotState::stickyNote:
            sticky(p, t);
            break;
        case MascotState::tiptoe:
            tiptoe(p, t);
            break;
        case MascotState::giggle:
            giggle(p, t);
            break;
        case MascotState::spin:
            // Receives the facing as an argument because it multiplies it and writes the result
            // back to p.facing.
            spin(p, t, facing);
            break;
        case MascotState::runAway:
            runAway(p, runPhase, t);
            break;
        case MascotState::reminderDelivery:
            delivery(p, runPhase, t, facing);
            break;
        case MascotState::nudge1:
            nudge1(p, t);
            break;
        case MascotState::nudge2:
            nudge2(p, t);
            break;
        case MascotState::nudge3:
            nudge3(p, t);
            break;
        case MascotState::snoozeReaction:
            snooze(p, t);
            break;
        case MascotState::celebrate:
            celebrate(p, t);
            break;
        case MascotState::exit:
            run(p, runPhase.value_or(3 * phi));
            break;
        case MascotState::leapIn:
            leapIn(p, t, facing);
            break;
        case MascotState::climb:
            climbPose(p, t);
            break;
        case MascotState::hang:
            hang(p, t);
            break;
        case MascotState::fall:
            fall(p, t);
            break;
        case MascotState::dangle:
            dangle(p, t);
            break;
        case MascotState::listen:
            listen(p, t);
            break;
        case MascotState::hearing:
            // 0.7 s ahead: the hand is at the ear from the first frame.
            listen(p, t + 0.7, true);
            break;
        case MascotState::think:
            think(p, t);
            break;
        case MascotState::talk:
            talk(p, t);
            break;
        case MascotState::shrug:
            shrug(p, t);
            break;
        case MascotState::nod:
            nod(p, t);
            break;
        case MascotState::staticPose:
            still(p, holdsSign);
            break;
    }
}

void walkPose(Pose& p, double phase) {
    const double s = std::sin(phase), k = std::cos(phase);
    p.stridePhase = phase;
    p.windPhase = phase;
    p.feetOut = 0;
    p.frontThigh = 0.42 * s;
    // Unlike in run, the knee bends only during the forward swing and once the thigh has come far
    // enough: at phase 0 the bend is 0.55 x 1 x 0.3 = 0.165, and with s below -0.3 there is none.
    p.frontShin = p.frontThigh - 0.55 * pos(k) * pos(s + 0.3);
    p.backThigh = -0.42 * s;
    p.backShin = p.backThigh - 0.55 * pos(-k) * pos(0.3 - s);
    p.frontFoot = 0.12 * k;
    p.backFoot = -0.12 * k;
    p.frontUpperArm = -0.36 * s;
    p.frontForearm = p.frontUpperArm + 0.3;
    p.backUpperArm = 0.36 * s;
    p.backForearm = p.backUpperArm + 0.3;
    // Highest when the thighs pass each other (s = 0) and lowest at full stride, twice per cycle.
    p.bodyY = -2.2 * k * k;
    p.scaleY = 1 + 0.01 * k * k;
    p.lean = 0.04;
    p.headBob = 0.5 * std::cos(2 * phase);
    p.faceTurn = 0.85;
    p.gazeX = 0.6;
}

void climbPose(Pose& p, double t) {
    // 1.3 climbing cycles per second.
    const double phase = 2.6 * kPi * t;
    const double s = std::sin(phase);
    p.faceTurn = 0.9;
    p.gazeY = -1;
    p.feetOut = 0;
    // While s is positive the front hand reaches up and the back knee rises with it; then the
    // other pair takes its turn.
    p.reachFront(18, -112 - 14 * pos(s), 1, 1);
    p.reachBack(-6, -112 - 14 * pos(-s), 1);
    p.frontThigh = 0.1 + 0.9 * pos(-s);
    p.frontShin = p.frontThigh - 1.2 * pos(-s);
    p.backThigh = 0.1 + 0.9 * pos(s);
    p.backShin = p.backThigh - 1.2 * pos(s);
    // Moves between 0 and -3, with one pull upwards for each hand.
    p.bodyY = -1.5 * (1 - std::cos(2 * phase));
    p.mouth = Mouth::grin;
    p.brows = Brows::raised;
    p.stridePhase = phase;
}

// The landing after the leap: down to 0.76 at about 2.13 s, over to 1.05 at 2.26 s and back to 1
// at 2.4 s. Each piece starts at the value where the previous one ended, so edits have to keep
// those joints equal.
double leapSquash(double t) {
    const double a = ramp(t, 2.05, 2.4);
    if (a == 0 || a == 1) return 1;
    if (a < 0.22) return 1 - 0.24 * smooth(a / 0.22);
    if (a < 0.6) return 0.76 + 0.29 * smooth((a - 0.22) / 0.38);
    return 1.05 - 0.05 * smooth((a - 0.6) / 0.4);
}

// One nod in the first 45 percent of each 1.4 s cycle, about 0.63 s, followed by a rest at 0.
// Listen applies the value to both head and hand.
double presenceNod(double t) {
    const double u = mod(t, 1.4) / 1.4;
    return u < 0.45 ? std::sin(kPi * u / 0.45) : 0;
}

// Both poses are overwritten, so their old contents do not matter, but they have to be two
// different objects: the scratch is filled while the first result is still needed.
void fillFramePose(Pose& pose, Pose& scratch, const MascotFrame& frame) {
    const bool holdsSign = frame.signText.has_value();
    computePose(pose, frame.state, holdsSign, frame.runPhase, frame.stateTime, frame.clock, frame.facing);
    // Without a previous state, or once the blend reaches 1, the second computation is skipped.
    if (frame.previous && frame.blend < 1) {
        // Only the state and its time differ from the first call. Sharing run phase, clock and
        // facing keeps both poses in step during the fade.
        computePose(scratch, *frame.previous, holdsSign, frame.runPhase, frame.previousTime, frame.clock, frame.facing);
        // Clamped first because smooth expects 0..1; a blend of 0.25 becomes a weight of 0.15625,
        // which makes the fade start and end gently.
        pose.blendFrom(scratch, Pose::smooth(std::clamp(frame.blend, 0.0, 1.0)));
    }
}

}  // namespace zivo::buddy

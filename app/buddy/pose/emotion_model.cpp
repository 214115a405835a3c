/*
 * Turns a mood and its running time into changes of the pose, a mouth shape and an eyelid closure.
 * Motion is a function of time alone, so equal times give equal results and no state is kept
 * between frames. Some pose fields are added to, multiplied or raised to a minimum, which keeps
 * the state's own motion; others are overwritten. Applying a mood twice to one pose therefore
 * doubles its shifts, so it needs a freshly made pose each frame.
 */
#include "app/buddy/pose/emotion_model.h"

#include "app/buddy/pose/pose_math.h"

#include <algorithm>
#include <cmath>

namespace zivo::buddy {
namespace {

// The phase of a cycle of `period` seconds, always in 0..period.
double phase(double t, double period) {
    // fmod keeps the sign of `t`, so a negative rest is moved up by one period: phase(-1, 5) is -1
    // + 5 = 4.
    const double p = std::fmod(t, period);
    return p < 0 ? p + period : p;
}

// A NaN or infinity would otherwise pass through sin and fmod into the pose.
double finiteTime(double t) {
    return std::isfinite(t) ? t : 0.0;
}

}  // namespace

double yawn(double t) {
    const double p = phase(finiteTime(t), 5);
    if (p < 3.4 || p > 4.8) return 0;
    // Half a sine wave over the 1.4 s: at p = 4.1 it is sin(0.7 * pi / 1.4) = 1.
    return std::sin((p - 3.4) * pose_math::kPi / 1.4);
}

void applyEmotionToPose(Pose& pose, MascotEmotion emotion, double t) {
    t = finiteTime(t);
    switch (emotion) {
        case MascotEmotion::none:
            return;
        case MascotEmotion::happy:
            pose.eyes = Eyes::happy;
            pose.mouth = Mouth::grin;
            // Keeps a stronger blush that the state has already set.
            pose.blush = std::max(pose.blush, 1.3);
            return;
        case MascotEmotion::excited:
            // Negative y is up, and abs makes every half wave a hop, so the body rises by up to 5
            // and never sinks below its place.
            pose.bodyY -= 5 * std::abs(std::sin(9 * t));
            pose.eyes = Eyes::happy;
            pose.mouth = Mouth::laugh;
            pose.brows = Brows::raised;
            pose.blush = 1.5;
            return;
        case MascotEmotion::proud:
            pose.scaleY *= 1.025;
            pose.headTilt -= 0.08;
            pose.eyes = Eyes::happy;
            pose.mouth = Mouth::smirk;
            pose.brows = Brows::raised;
            return;
        case MascotEmotion::surprised:
            pose.alarm = std::max(pose.alarm, 0.6);
            pose.eyes = Eyes::wide;
            pose.mouth = Mouth::o;
            pose.brows = Brows::raised;
            return;
        case MascotEmotion::grumpy:
            // A short huff every 2.2 s.
            if (phase(t, 2.2) < 0.3) pose.bodyX += 0.6 * std::sin(30 * t);
            pose.eyes = Eyes::cross;
            pose.mouth = Mouth::pout;
            pose.brows = Brows::cross;
            return;
        case MascotEmotion::sad:
            pose.headTilt += 0.16;
            pose.headBob += 2;
            pose.scaleY *= 0.97;
            pose.bodyY += 1.5;
            pose.eyes = Eyes::open;
            pose.mouth = Mouth::pout;
            pose.brows = Brows::worried;
            return;
        case MascotEmotion::bored: {
            // The mouth opens at 0.05 and the eyes shut only at 0.2, so a yawn starts in the mouth
            // and ends there.
            const double y = yawn(t);
            pose.tilt += 0.02 * std::sin(0.8 * t);
            pose.headTilt += 0.1;
            pose.eyes = y > 0.2 ? Eyes::closed : Eyes::open;
            pose.mouth = y > 0.05 ? Mouth::shout : Mouth::pout;
            pose.mouthOpen = std::max(y, 0.3);
            return;
        }
        case MascotEmotion::sleepy:
            // Sways about the feet.
            pose.tilt += 0.04 * std::sin(0.7 * t);
            // Puts the pivot at y = 0, the ground.
            pose.tiltPivotY = 0;
            pose.headTilt += 0.2 + 0.06 * std::sin(0.7 * t);
            pose.headBob += 1.5;
            pose.eyes = Eyes::closed;
            pose.mouth = Mouth::o;
            pose.mouthOpen = 0.4;
            return;
        case MascotEmotion::shy:
            pose.headTilt += 0.12;
            pose.gazeX = -0.6;
            pose.eyes = Eyes::happy;
            pose.mouth = Mouth::smile;
            pose.blush = 2.2;
            return;
        case MascotEmotion::love:
            pose.bodyY -= 2 * std::abs(std::sin(5 * t));
            pose.eyes = Eyes::happy;
            pose.mouth = Mouth::grin;
            pose.blush = 2;
            return;
        case MascotEmotion::scared:
            pose.bodyX += 1.1 * std::sin(47 * t);
            pose.eyes = Eyes::wide;
            pose.mouth = Mouth::shout;
            pose.mouthOpen = 0.7;
            pose.brows = Brows::worried;
            return;
    }
}

std::optional<MouthShape> emotionMouth(MascotEmotion emotion, double t) {
    if (emotion == MascotEmotion::sleepy) return MouthShape{Viseme::mbp, 0};
    if (emotion == MascotEmotion::bored) {
        const double y = yawn(t);
        // The same threshold as in applyEmotionToPose, so both change to the yawning mouth
        // together.
        if (y > 0.05) return MouthShape{Viseme::round, y};
    }
    return std::nullopt;
}

double eyelidClosure(MascotEmotion emotion, double t) {
    t = finiteTime(t);
    switch (emotion) {
        case MascotEmotion::sleepy:
            // Heavy lids that now and then close fully.
            return 0.72 + 0.28 * std::max(0.0, std::sin(0.9 * t));
        // The lids drop further at the same 0.2 at which the pose closes its eyes.
        case MascotEmotion::bored:
            return yawn(t) > 0.2 ? 0.85 : 0.45;
        case MascotEmotion::sad:
            return 0.35;
        default:
            return 0;
    }
}

bool isLateNight(const QDateTime& local) {
    const int hour = local.time().hour();
    // The span crosses midnight, so either end is enough; an `&&` could never hold.
    return hour >= 23 || hour <= 5;
}

}  // namespace zivo::buddy

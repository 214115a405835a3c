/*
 * Decides how the boy looks at one moment: which sprite frame and face, mirrored or not,
 * cross-faded or rocked, or drawn from the rig. lookFor starts the look afresh from the state and
 * pose, applyRigLook may then hand the body to the rig, and applyExpression gives speech and mood
 * the last word on the face. They must run in that order, because each reads or overwrites what
 * the one before left in the look and the pose. Frames and faces are plain pointers into constant
 * tables, so looks are compared by address.
 */
#include "app/buddy/sprite/boy_look.h"

#include "app/buddy/pose/idle_beat.h"
#include "app/buddy/pose/pose_library.h"
#include "app/buddy/rig/rig_motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zivo::buddy {

namespace {

constexpr double kPi = std::numbers::pi;

double smooth(double x) {
    return Pose::smooth(std::clamp(x, 0.0, 1.0));
}

const BoyFrame& frameNamed(const char* name) {
    // The tables are constant, so a name used here is always present.
    return *boyFrame(QString::fromLatin1(name));
}

const BoyFace* faceNamed(const char* name) {
    return boyFace(QString::fromLatin1(name));
}

struct FrameNames {
    std::array<const BoyFrame*, 8> run;
    std::array<const BoyFrame*, 8> walk;
    // Eight steps of a full turn, entry 0 being the front and entry 4 the back. There are five
    // drawn views, so entries 5 to 7 reuse those of 3, 2 and 1 with turnMirrored set.
    std::array<const BoyFrame*, 8> turn;
    std::array<bool, 8> turnMirrored;
    const BoyFrame* front;
    const BoyFrame* frontThreeQuarter;
    const BoyFrame* back;
    const BoyFrame* backThreeQuarter;
    const BoyFrame* run04;
    const BoyFace* happy;
    const BoyFace* wink;
    const BoyFace* laugh;
    const BoyFace* surprised;
    const BoyFace* cheeky;
};

// Looked up once, so choosing a look compares pointers and allocates nothing.
const FrameNames& names() {
    static const FrameNames n = [] {
        FrameNames f{};
        static constexpr std::array<const char*, 8> run{"run_01", "run_02", "run_03", "run_04",
                                                        "run_05", "run_06", "run_07", "run_08"};
        static constexpr std::array<const char*, 8> walk{"walk_01", "walk_02", "walk_03", "walk_04",
                                                         "walk_05", "walk_06", "walk_07", "walk_08"};
        static constexpr std::array<const char*, 8> turn{
            "turn_front", "turn_front_three_quarter", "turn_right_profile", "turn_back_three_quarter",
            "turn_back",  "turn_back_three_quarter",  "turn_right_profile", "turn_front_three_quarter"};
        for (size_t i = 0; i < 8; ++i) {
            f.run[i] = &frameNamed(run[i]);
            f.walk[i] = &frameNamed(walk[i]);
            f.turn[i] = &frameNamed(turn[i]);
            f.turnMirrored[i] = i >= 5;
        }
        f.front = f.turn[0];
        f.frontThreeQuarter = f.turn[1];
        f.back = f.turn[4];
        f.backThreeQuarter = f.turn[3];
        f.run04 = f.run[3];
        f.happy = faceNamed("face_happy");
        f.wink = faceNamed("face_wink");
        f.laugh = faceNamed("face_laugh");
        f.surprised = faceNamed("face_surprised");
        f.cheeky = faceNamed("face_cheeky");
        return f;
    }();
    return n;
}

int wrap8(long long i) {
    return static_cast<int>(((i % 8) + 8) % 8);
}

// Turns a phase in radians into a place in an eight-frame cycle, one frame per eighth of 2 pi,
// with `start` naming the frame at phase 0. For start 6 and phase pi, x is 4 and index 10 wraps to
// 2, so the third frame shows.
void cyclic(BoyLook& look, const std::array<const BoyFrame*, 8>& frames, int start, double phase) {
    const double x = phase / (2 * kPi) * 8;
    const double i = std::floor(x);
    // A NaN or infinite phase cannot be cast to an integer without undefined behaviour, so the
    // cycle rests on its start frame with no cross-fade.
    if (!std::isfinite(i)) {
        look.frame = frames[static_cast<size_t>(start)];
        look.faceTilt = 0;
        return;
    }
    const auto index = static_cast<long long>(i);
    look.frame = frames[static_cast<size_t>(wrap8(start + index))];
    look.nextFrame = frames[static_cast<size_t>(wrap8(start + index + 1))];
    look.nextFlip = look.flip;
    // A frame stands alone for the first 65 % of its slot and fades into the next over the rest:
    // at x = 2.825 the ramp is (0.825 - 0.65) / 0.35 = 0.5.
    look.mix = smooth((x - i - 0.65) / 0.35);
    look.faceTilt = 0;
}

void idleLook(BoyLook& look, const Pose& pose) {
    const FrameNames& n = names();
    const IdleBeatAt at = idleBeat(pose.clock);
    if (at.beat == IdleBeat::lookLeft || at.beat == IdleBeat::lookRight) {
        // The glance is relative to the boy's own mirroring: lookLeft on an unmirrored figure
        // shows the three-quarter view mirrored, on a mirrored one unmirrored.
        const bool turned = (at.beat == IdleBeat::lookLeft) != look.flip;
        look.nextFrame = n.frontThreeQuarter;
        look.nextFlip = turned;
        look.mix = at.strength;
        // Past the halfway point the three-quarter view becomes the main frame, since head, hat
        // and face placement follow `frame`. The swap leaves the picture unchanged: with mix
        // turned into 1 - strength and mainOnTop set, strength 0.7 still draws the front view at
        // 0.6 below the turned one at full opacity.
        if (at.strength > 0.5) {
            look.nextFrame = look.frame;
            look.nextFlip = look.flip;
            look.frame = n.frontThreeQuarter;
            look.flip = turned;
            look.mainOnTop = true;
            look.mix = 1 - at.strength;
        }
        look.faceTilt = 0;
    } else if (at.strength > 0.3) {
        if (at.beat == IdleBeat::smile) look.face = n.happy;
        if (at.beat == IdleBeat::cheeky) look.face = n.cheeky;
        if (at.beat == IdleBeat::wink) look.face = n.wink;
    }
    // A blink is shown by swapping in a face sprite, and yields to a beat's face or a glance. The
    // clock picks which: at 10 s the remainder is 0.9, below 3, so he winks; at 14 s it is 4.9 and
    // the happy face shows.
    if (look.face == nullptr && look.nextFrame == nullptr && pose.blink > 0.35)
        look.face = std::fmod(pose.clock, 9.1) < 3 ? n.wink : n.happy;
}

// Entry k of the turn table, its mirroring inverted when the buddy faces left.
void turnEntry(const BoyFrame*& frame, bool& flip, long long k, double facing) {
    const auto i = static_cast<size_t>(wrap8(k));
    frame = names().turn[i];
    flip = names().turnMirrored[i] != (facing < 0);
}

// Three stages: a startled front view until 0.95 s, one full turn, then a happy front view from
// 2.05 s. applyRigLook uses the same 2.05 to let the rig take over for the landing, so the two
// numbers must change together.
void leapLook(BoyLook& look, double t, double facing) {
    const FrameNames& n = names();
    if (t < 0.95) {
        look.face = n.surprised;
        look.flip = false;
        return;
    }
    if (t >= 2.05) {
        look.face = n.happy;
        look.flip = false;
        return;
    }
    const double c = std::clamp((t - 0.95) / 1.1, 0.0, 1.0);
    // The turn skips the first 5 % of the 1.1 s stage and is over at 85 %, about t = 1.885, where
    // e reaches 8 and entry 8 wraps back to the front.
    const double d = std::clamp((c - 0.05) / 0.8, 0.0, 1.0);
    const double e = Pose::smooth(d) * 8;
    const auto k = static_cast<long long>(std::clamp(std::floor(e), 0.0, 8.0));
    turnEntry(look.frame, look.flip, k, facing);
    if (k < 8) {
        turnEntry(look.nextFrame, look.nextFlip, k + 1, facing);
        look.mix = smooth((e - static_cast<double>(k) - 0.4) / 0.6);
    }
    look.faceTilt = 0;
}

void runUp(BoyLook& look, const Pose& pose) {
    look.frame = names().run04;
    look.rock = pose.lean * 0.7;
    look.faceTilt = 0;
}

}  // namespace

bool BoyLook::sameAs(const BoyLook& other) const {
    if (frame != other.frame || face != other.face || flip != other.flip) return false;
    if ((rigPose == nullptr) != (other.rigPose == nullptr)) return false;
    return rigPose == nullptr || rigPose->view == other.rigPose->view;
}

// Expects a freshly computed pose: nudge3, snoozeReaction and climb add to bodyX or bodyY, so a
// second call on the same pose would apply the motion twice.
void lookFor(BoyLook& look, MascotState state, Pose& pose, double t, double facing) {
    const FrameNames& n = names();
    look = BoyLook{.frame = n.front, .flip = pose.facing < 0, .faceTilt = pose.headTilt};
    if (pose.running) {
        cyclic(look, n.run, 0, pose.stridePhase);
        return;
    }
    switch (state) {
        case MascotState::idle:
            idleLook(look, pose);
            break;
        case MascotState::walk:
        case MascotState::tiptoe:
            cyclic(look, n.walk, 6, pose.stridePhase);
            break;
        case MascotState::skidPeek:
            if (t < 0.4)
                runUp(look, pose);
            else
                look.face = n.cheeky;
            break;
        case MascotState::wink:
            look.face = n.wink;
            break;
        case MascotState::tripPopUp:
            look.face = t < 1.15 ? n.surprised : n.laugh;
            break;
        case MascotState::stickyNote:
            look.face = t < 0.55 ? n.cheeky : n.happy;
            break;
        case MascotState::giggle:
        case MascotState::nudge2:
        case MascotState::celebrate:
        case MascotState::hang:
            look.face = n.laugh;
            break;
        case MascotState::spin: {
            const auto k = static_cast<long long>(std::lround(smooth(t) * 8));
            turnEntry(look.frame, look.flip, k, facing);
            look.faceTilt = 0;
            break;
        }
        case MascotState::reminderDelivery:
            if (t < 1.5)
                runUp(look, pose);
            else if (t < 2.3)
                look.face = n.happy;
            break;
        case MascotState::nudge1:
        case MascotState::talk:
        case MascotState::nod:
            look.face = n.happy;
            break;
        case MascotState::nudge3:
            look.face = n.surprised;
            pose.bodyX += std::sin(31 * t) * 1.6;
            break;
        case MascotState::snoozeReaction: {
            look.face = n.cheeky;
            const double d = std::max(0.0, std::sin(2 * kPi * 2.2 * t));
            pose.bodyY -= 1.4 * d;
            pose.scaleY = 1 - 0.015 * d;
            break;
        }
        case MascotState::leapIn:
            leapLook(look, t, facing);
            break;
        case MascotState::climb: {
            const double u = 2.6 * t;
            const double fl = std::floor(u);
            // w is 0 at both ends of a step, so rock and lift vanish just as the two back views
            // swap. At t = 0.5, u is 1.3: an odd step, with w about 0.81, rock about -0.057 and a
            // lift of about 4 units.
            const double w = std::sin((u - fl) * kPi);
            const bool even = std::isfinite(fl) && static_cast<long long>(fl) % 2 == 0;
            look.frame = even ? n.back : n.backThreeQuarter;
            look.flip = even;
            look.rock = (even ? 0.07 : -0.07) * w;
            look.faceTilt = 0;
            pose.bodyY -= 5 * w;
            break;
        }
        case MascotState::fall:
            look.face = n.surprised;
            look.rock = std::sin(13 * t) * 0.22;
            break;
        case MascotState::dangle:
            look.face = t < 0.8 ? n.surprised : n.laugh;
            look.rock = std::sin(9 * t) * 0.05;
            break;
        case MascotState::listen:
            if (t < 0.55) look.face = n.happy;
            break;
        case MascotState::shrug:
            if (t < 1.2) look.face = n.surprised;
            break;
        case MascotState::run:
        case MascotState::runAway:
        case MascotState::exit:
        case MascotState::hearing:
        case MascotState::think:
        case MascotState::staticPose:
            break;
    }
}

// Treats the clock as slots of 3.5 s and asks for the beat one slot ahead and one behind.
// applyRigLook leaves a glance to the sprites, so the rig should be at rest when it hands over: 3
// s into the slot before a glance the ramp is smooth(0.5), at 2.5 s or earlier it is still full.
double rigIdleAmount(double c) {
    const auto glance = [](double clock) {
        const IdleBeat beat = idleBeat(clock).beat;
        return beat == IdleBeat::lookLeft || beat == IdleBeat::lookRight;
    };
    const double m = std::fmod(c, 3.5);
    double a = 1;
    if (glance(c + 3.5)) a = smooth(3.5 - m);
    if (glance(c - 3.5)) a *= smooth(m);
    return a;
}

// Every false return comes before any gait call, leaving look and pose as lookFor set them, so the
// sprite frames draw the body. Running wins over the state, as in lookFor.
bool applyRigLook(BoyLook& look, RigMotion* motion, MascotState state, Pose& pose, const MascotFrame& frame, double t,
                  RigPose& rigPose) {
    if (motion == nullptr) return false;
    RigMotion& m = *motion;
    if (pose.running) {
        m.run(rigPose, pose.stridePhase);
    } else {
        switch (state) {
            case MascotState::walk:
                m.walk(rigPose, pose.stridePhase);
                break;
            case MascotState::idle:
                if (frame.squash < 1)
                    m.land(rigPose, frame.squash);
                else if (look.nextFrame == nullptr)
                    m.idle(rigPose, t, rigIdleAmount(pose.clock));
                else
                    return false;
                break;
            case MascotState::leapIn:
                if (t < 2.05) return false;
                m.land(rigPose, leapSquash(t));
                break;
            case MascotState::climb:
                m.climb(rigPose, frame.runPhase ? *frame.runPhase / (2 * kPi) : 3.2 * t);
                break;
            case MascotState::hang:
                m.hang(rigPose, t);
                break;
            case MascotState::fall:
                m.fall(rigPose, t);
                break;
            case MascotState::dangle:
                m.dangle(rigPose, t, frame.swing);
                break;
            case MascotState::listen:
                m.listen(rigPose, t);
                break;
            case MascotState::hearing:
                m.listen(rigPose, t + 0.7, true);
                break;
            case MascotState::think:
                m.think(rigPose, t);
                break;
            case MascotState::talk:
                m.talk(rigPose, t);
                break;
            case MascotState::shrug:
                m.shrug(rigPose, t);
                break;
            case MascotState::nod:
                m.nod(rigPose, t);
                break;
            default:
                return false;
        }
    }
    look.rigPose = &rigPose;
    // The sprite frame that matches the rig's view still supplies the head point, face offset and
    // hat height to the renderer; with an unknown name the old frame stays. The face and the flip
    // are kept from lookFor.
    if (const BoyFrame* viewFrame = boyFrame(m.rig()[rigPose.view].frame)) look.frame = viewFrame;
    look.nextFrame = nullptr;
    look.mix = 0;
    look.rock = 0;
    look.faceTilt = 0;
    pose.bodyX = 0;
    pose.bodyY = 0;
    pose.tilt = 0;
    pose.lean = 0;
    pose.scaleX = 1;
    pose.scaleY = 1;
    return true;
}

void applyExpression(BoyLook& look, MascotState state, const MascotFrame& frame, Pose& pose) {
    const FrameNames& n = names();
    if (frame.mouth && state == MascotState::idle) {
        look.frame = n.front;
        look.nextFrame = nullptr;
        look.mix = 0;
    }
    // Mood and mouth change the face only on the plain front frame; a turned or fading figure
    // keeps lookFor's face. Speaking wins over the mood, and picks the happy face because the
    // renderer draws the moving mouth on that sprite.
    if (look.frame == n.front && look.nextFrame == nullptr) {
        if (frame.mouth) {
            look.face = n.happy;
            return;
        }
        switch (frame.emotion) {
            case MascotEmotion::none:
                break;
            case MascotEmotion::happy:
            case MascotEmotion::love:
                look.face = n.happy;
                break;
            case MascotEmotion::excited:
                look.face = n.laugh;
                break;
            case MascotEmotion::proud:
            case MascotEmotion::grumpy:
                look.face = n.cheeky;
                break;
            case MascotEmotion::surprised:
            case MascotEmotion::scared:
                look.face = n.surprised;
                break;
            case MascotEmotion::shy:
                look.face = n.wink;
                break;
            case MascotEmotion::sad:
            case MascotEmotion::bored:
            case MascotEmotion::sleepy:
                // With a null face on the front frame, the renderer paints eyelids and mouth onto
                // the bitmap itself.
                look.face = nullptr;
                break;
        }
    } else if (frame.mouth) {
        // Added after applyRigLook has zeroed bodyY, so the bob also reaches a body drawn from the
        // rig.
        pose.bodyY -= std::clamp(frame.mouth->openness, 0.0, 1.0) * 1.4;
    }
}

}  // namespace zivo::buddy

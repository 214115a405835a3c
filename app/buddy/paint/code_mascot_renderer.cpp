/*
 * Turns one frame into a drawn figure: it computes the pose, places the joints and lays the parts
 * down from back to front. The pose takes the state, the mood and the speaking mouth in that
 * order, and its copy in `body_` may then reach for a held item. The outfit's painters are called
 * between the limbs, so the order of calls in `paint` is the depth order of the figure. Limbs are
 * thick strokes between joints, with a coloured stroke over a wider ink one.
 */
#include "app/buddy/paint/code_mascot_renderer.h"

#include "app/buddy/model/character_look.h"
#include "app/buddy/paint/accessory_painter.h"
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/hat_painter.h"
#include "app/buddy/paint/head_painter.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/sticky_note.h"
#include "app/buddy/paint/top_painter.h"
#include "app/buddy/pose/emotion_model.h"
#include "app/buddy/pose/pose_library.h"
#include "app/buddy/pose/skeleton.h"

#include <QPainter>

#include <algorithm>

namespace zivo::buddy::paint {

namespace {

// Below this openness a speaking mouth reads as closed.
constexpr double kClosedMouth = 0.06;

// The states named here get no ground shadow. A state added later counts as grounded until it is
// listed.
bool groundedState(MascotState state) {
    return state != MascotState::climb && state != MascotState::hang && state != MascotState::fall &&
           state != MascotState::dangle;
}

// Which hand carries a held accessory: -1 back, 1 front, 0 none.
int heldSideFor(const AccessoryPainter& accessory, const Pose& pose) {
    // A back arm drawn over the head rules out both hands, so `paint` can draw that arm without
    // looking for an item.
    if (!accessory.held() || pose.backArmInFront) return 0;
    const bool frontFree = !pose.frontHandBusy && !pose.thumbUp && !pose.fingerUp;
    // An item meant for the back hand moves to the front one when the back is busy, and goes
    // undrawn when neither is free.
    if (accessory.heldInBack() && !pose.backHandBusy) return -1;
    return frontFree ? 1 : 0;
}

// A carried umbrella or wand is held out where it shows, while the buddy
// stands idle or runs; in every other pose the arm stays as choreographed.
void reachForHeldItem(Pose& pose, MascotAccessory accessory) {
    if (accessory == MascotAccessory::umbrella)
        pose.reachFront(37, -74, 1, 1);
    else if (accessory == MascotAccessory::wand)
        pose.reachFront(30, -56, 0.3, 1);
}

// Colour strokes are 4.8 narrower than the ink under them (8.5 on 13.3, 11.1 on 15.9), which
// leaves an outline 2.4 wide on both sides. Both halves of the arm get their ink before either
// gets colour, so no ink line crosses the elbow.
void paintArm(QPainter& canvas, MascotInk& ink, const TopLook& top, const BodyContext& body, QPointF shoulder,
              QPointF elbow, QPointF hand, bool front) {
    const QColor inkColor = color(palette::ink);
    const QColor skin = color(body.look.skin);
    ink.stroke(canvas, shoulder, elbow, inkColor, 13.3);
    ink.stroke(canvas, elbow, hand, inkColor, 13.3);
    if (top.longSleeves) {
        ink.stroke(canvas, shoulder, elbow, color(top.sleeveColor), 8.5);
        ink.stroke(canvas, elbow, hand, color(top.sleeveColor), 8.5);
        if (top.cuffColor) ink.stroke(canvas, lerp(elbow, hand, 0.72), hand, color(*top.cuffColor), 8.5);
    } else {
        // A short sleeve ends 62 % of the way to the elbow. Its wider colour goes on after the
        // skin, or the bare arm would cover it.
        const QPointF hem = lerp(shoulder, elbow, 0.62);
        ink.stroke(canvas, shoulder, hem, inkColor, 15.9);
        ink.stroke(canvas, shoulder, elbow, skin, 8.5);
        ink.stroke(canvas, elbow, hand, skin, 8.5);
        ink.stroke(canvas, shoulder, hem, color(top.sleeveColor), 11.1);
        if (top.cuffColor) ink.stroke(canvas, lerp(shoulder, elbow, 0.5), hem, color(*top.cuffColor), 11.1);
    }
    const Pose& pose = body.pose;
    if (front && (pose.thumbUp || pose.fingerUp)) {
        // The raised digit goes down before the hand circle, which covers its lower end. For a
        // hand at (20, -50) the thumb runs from (20, -52) to (21.5, -59).
        const QPointF tip = pose.thumbUp ? QPointF(1.5, -9) : QPointF(-0.5, -9);
        ink.outlinedStroke(canvas, hand + QPointF(0, -2), hand + tip, skin, 3.6);
    }
    ink.circle(canvas, hand, skin, 5.8);
}

void paintLeg(QPainter& canvas, MascotInk& ink, const TopPainter& topPainter, const CharacterLook& look, QPointF hip,
              QPointF knee, QPointF ankle, double footAngle, double shoeScale) {
    const TopLook& top = topPainter.look();
    const QColor inkColor = color(palette::ink);
    // A girl's sock colour falls back to the common one when the top sets none.
    const auto sock = look.isGirl && top.girlSockColor ? top.girlSockColor : top.sockColor;
    const QPointF hem = lerp(hip, knee, 0.55);
    // A skirt takes the place of the shorts, so for a girl in one the leg is drawn bare from the
    // hip.
    const bool shorts = !top.longLegs && !(look.isGirl && top.skirtColor);
    if (shorts) ink.stroke(canvas, hip, hem, inkColor, 17.8);
    ink.stroke(canvas, hip, knee, inkColor, 14.8);
    ink.stroke(canvas, knee, ankle, inkColor, 14.8);
    if (top.longLegs) {
        ink.stroke(canvas, hip, knee, color(top.legColor), 10);
        ink.stroke(canvas, knee, ankle, color(top.legColor), 10);
        if (sock) ink.stroke(canvas, lerp(knee, ankle, 0.6), ankle, color(*sock), 10);
    } else {
        ink.stroke(canvas, hip, knee, color(look.skin), 10);
        ink.stroke(canvas, knee, ankle, color(look.skin), 10);
        if (sock) {
            ink.stroke(canvas, lerp(knee, ankle, 0.25), ankle, color(*sock), 10);
            // Tops are told apart by address, so this relies on `topPainter` returning the same
            // object for the same top.
            if (&topPainter == &paint::topPainter(MascotTop::football))
                ink.stroke(canvas, lerp(knee, ankle, 0.3), lerp(knee, ankle, 0.42), color(palette::white), 10);
        }
        if (shorts) ink.stroke(canvas, hip, hem, color(top.legColor), 13);
    }
    static const QPainterPath shoe = RoundedRect::uniform(QRectF(QPointF(-6, -5), QPointF(12.5, 6)), 6).path();
    canvas.save();
    // The shoe's path has the ankle as its origin, so the foot turns about the ankle. The scale
    // lies outside the turn: at -1 it mirrors the shoe after it has been turned.
    canvas.translate(ankle);
    scale(canvas, shoeScale, 1);
    rotate(canvas, -footAngle);
    ink.shape(canvas, shoe, color(top.shoeColor), false);
    ink.stroke(canvas, {-4, 4}, {10.5, 4}, color(top.soleColor), 2.6);
    // The outline comes last so that the sole's stroke does not cover it.
    ink.outlinePath(canvas, shoe);
    canvas.restore();
}

// Everything above the hips turns about the hips.
void beginUpperBody(QPainter& canvas, const Pose& pose) {
    // Leaves this saved state open, so the caller must restore the canvas once it has drawn the
    // upper body. The lean is undone by that restore, which keeps the legs upright.
    canvas.save();
    if (pose.lean != 0) rotateAbout(canvas, {0, -38}, pose.lean);
}

}  // namespace

// Maps a viseme and its openness to a mouth the face can draw. At openness 0.5 `open` gives a
// shout of 0.75, `round` an o of 0.85, and `wide` or `lth` a grin of 0.6. Full openness gives at
// most 1.2, the upper limit that `paintMouth` puts on the o and the shout.
SpokenMouth spokenMouth(const MouthShape& shape) {
    const double o = std::clamp(shape.openness, 0.0, 1.0);
    const Viseme v = shape.viseme;
    // Not a number counts as closed rather than poisoning the mouth's size.
    if (!(o >= kClosedMouth) || v == Viseme::rest || v == Viseme::mbp)
        return {v == Viseme::mbp ? Mouth::pout : Mouth::smile, std::nullopt};
    switch (v) {
        case Viseme::open:
            return {Mouth::shout, 0.35 + 0.8 * o};
        case Viseme::round:
            return {Mouth::o, 0.5 + 0.7 * o};
        case Viseme::fv:
            return {Mouth::grin, 0.25};
        case Viseme::wide:
        case Viseme::lth:
        case Viseme::rest:
        case Viseme::mbp:
            break;
    }
    return {Mouth::grin, 0.3 + 0.6 * o};
}

void computeFramePose(Pose& pose, Pose& scratch, const MascotFrame& frame) {
    fillFramePose(pose, scratch, frame);
    // The mood must follow the state's pose, which would otherwise overwrite it, and the speaking
    // mouth must follow the mood.
    applyEmotionToPose(pose, frame.emotion, frame.effectiveEmotionTime());
    if (frame.mouth) {
        const SpokenMouth spoken = spokenMouth(*frame.mouth);
        pose.mouth = spoken.mouth;
        if (spoken.open) pose.mouthOpen = *spoken.open;
    }
}

CodeMascotRenderer& CodeMascotRenderer::instance() {
    static CodeMascotRenderer renderer;
    return renderer;
}

void CodeMascotRenderer::paint(QPainter& canvas, QSizeF size, const MascotFrame& frame) {
    const double s = scaleFor(frame.layout, size);
    // Written as a negation so that a scale that is not a number also draws nothing.
    if (!(s > 0)) return;
    const QPointF ground = groundFor(frame.layout, size);
    computeFramePose(pose_, previousPose_, frame);

    const TopPainter& top = topPainter(frame.outfit.top());
    const HatPainter& hat = hatPainter(frame.outfit.hat());
    const AccessoryPainter& accessory = accessoryPainter(frame.outfit.accessory());

    body_.pose = pose_;
    body_.look = CharacterLook::of(frame.character);
    body_.time = frame.clock;
    body_.faceShift = pose_.faceTurn * 5.5;
    body_.heldSide = heldSideFor(accessory, pose_);
    // The reach has to come before `placeJoints`, so that the arm's joints follow it. It changes
    // the copy in `body_`, not `pose_`, and everything below reads that copy.
    if (body_.heldSide == 1 && (pose_.running || frame.state == MascotState::idle))
        reachForHeldItem(body_.pose, frame.outfit.accessory());
    skeleton::placeJoints(body_);
    const Pose& p = body_.pose;
    const TopLook& look = top.look();
    const double emotionTime = frame.effectiveEmotionTime();

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.translate(ground);
    canvas.scale(s, s);
    // Drawn before the body's own transform, so the shadow does not flip, shift or tilt with the
    // figure.
    if (groundedState(frame.state)) overlays_.paintShadow(canvas, p);

    canvas.save();
    scale(canvas, p.facing, 1);
    canvas.translate(p.bodyX, p.bodyY);
    scale(canvas, p.scaleX, p.scaleY);
    if (p.tilt != 0) rotateAbout(canvas, {0, p.tiltPivotY}, p.tilt);
    if (p.dust > 0.01) overlays_.paintDust(canvas, p);

    beginUpperBody(canvas, p);
    top.paintBack(canvas, ink_, body_);
    accessory.paintBehind(canvas, ink_, body_);
    if (!p.backArmInFront) {
        paintArm(canvas, ink_, look, body_, body_.backShoulder, body_.backElbow, body_.backHand, false);
        if (body_.heldSide == -1) accessory.paintHeld(canvas, ink_, body_);
    }
    canvas.restore();

    // The back shoe narrows as `feetOut` grows: 0 gives a scale of 1, 0.5 gives 0, and 1 gives -1,
    // a shoe pointing the other way.
    paintLeg(canvas, ink_, top, body_.look, body_.backHip, body_.backKnee, body_.backAnkle, p.backFoot,
             1 - 2 * p.feetOut);
    paintLeg(canvas, ink_, top, body_.look, body_.frontHip, body_.frontKnee, body_.frontAnkle, p.frontFoot, 1);
    accessory.paintGround(canvas, ink_, body_);
    top.paintHips(canvas, ink_, body_);
    // Placed between the two upper body blocks, so this note stays put when the body leans, though
    // it still follows the facing and the tilt.
    if (p.slappedNote > 0 && frame.drawSlappedNote) {
        canvas.save();
        canvas.translate(52, -101);
        rotate(canvas, -0.12);
        paintStickyNote(canvas, ink_, 24);
        canvas.restore();
    }

    beginUpperBody(canvas, p);
    ink_.outlinedStroke(canvas, {0, -80}, {0, -72}, color(body_.look.skinShade), 9);
    top.paintTorso(canvas, ink_, body_);
    accessory.paintNeck(canvas, ink_, body_);
    paintHead(canvas, ink_, body_, {top, hat, accessory}, frame.emotion, emotionTime);
    // A back arm over the head carries nothing: no item is held while it is.
    if (p.backArmInFront)
        paintArm(canvas, ink_, look, body_, body_.backShoulder, body_.backElbow, body_.backHand, false);
    if (p.sign > 0) overlays_.paintSign(canvas, p, body_.frontHand, frame.signText);
    paintArm(canvas, ink_, look, body_, body_.frontShoulder, body_.frontElbow, body_.frontHand, true);
    // The held note is drawn over the front hand and grows with the pose value: 0.5 asks for a
    // size of 8, 1 for 16.
    if (p.heldNote > 0) {
        canvas.save();
        canvas.translate(body_.frontHand + QPointF(2, -4));
        rotate(canvas, -0.2);
        paintStickyNote(canvas, ink_, p.heldNote * 16);
        canvas.restore();
    }
    if (body_.heldSide == 1) accessory.paintHeld(canvas, ink_, body_);
    canvas.restore();
    canvas.restore();

    // The facing has been undone by now, so the confetti and the bubble are not mirrored when the
    // buddy turns round.
    overlays_.paintConfetti(canvas, p);
    overlays_.paintBubble(canvas, p);
    canvas.restore();
}

}  // namespace zivo::buddy::paint

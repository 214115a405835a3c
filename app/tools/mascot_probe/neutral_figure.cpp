/*
 * Draws a mascot frame by computing its pose, placing the joints and painting the layers from back
 * to front. NeutralFigure::paint fills the body context that the top, hat, accessory and head
 * painters read, while paintArm and paintLeg draw the limbs as plain strokes between joints. Later
 * layers cover earlier ones, so the order of the calls decides what is in front. The pose and the
 * body context are members reused from one paint to the next, so one object cannot serve two
 * paints at once.
 */
#include "app/tools/mascot_probe/neutral_figure.h"

#include "app/buddy/emotion_model.h"
#include "app/buddy/paint/accessory_painter.h"
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/hat_painter.h"
#include "app/buddy/paint/head_painter.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/top_painter.h"
#include "app/buddy/pose_library.h"
#include "app/buddy/skeleton.h"

#include <QPainter>

namespace zivo::probe {

using namespace buddy;
using namespace buddy::paint;

namespace {

// Lays wide ink strokes first and narrower colour on top, so the ink left showing is the outline:
// (13.3 - 8.5) / 2 = 2.4 on each side. The short sleeve keeps the same border with 15.9 and 11.1.
// Both ink segments go down before any colour, or the forearm's ink would cut across the upper arm
// at the elbow.
void paintArm(QPainter& canvas, MascotInk& ink, const TopLook& top, const CharacterLook& look, QPointF shoulder,
              QPointF elbow, QPointF hand) {
    const QColor inkColor = color(palette::ink);
    ink.stroke(canvas, shoulder, elbow, inkColor, 13.3);
    ink.stroke(canvas, elbow, hand, inkColor, 13.3);
    if (top.longSleeves) {
        ink.stroke(canvas, shoulder, elbow, color(top.sleeveColor), 8.5);
        ink.stroke(canvas, elbow, hand, color(top.sleeveColor), 8.5);
        // The cuff takes the last 28% of the forearm.
        if (top.cuffColor) ink.stroke(canvas, lerp(elbow, hand, 0.72), hand, color(*top.cuffColor), 8.5);
    } else {
        // A short sleeve ends 62% of the way to the elbow. The skin runs the whole arm and the
        // sleeve is painted over it, with the cuff from 50% to 62%.
        const QPointF hem = lerp(shoulder, elbow, 0.62);
        ink.stroke(canvas, shoulder, hem, inkColor, 15.9);
        ink.stroke(canvas, shoulder, elbow, color(look.skin), 8.5);
        ink.stroke(canvas, elbow, hand, color(look.skin), 8.5);
        ink.stroke(canvas, shoulder, hem, color(top.sleeveColor), 11.1);
        if (top.cuffColor) ink.stroke(canvas, lerp(shoulder, elbow, 0.5), hem, color(*top.cuffColor), 11.1);
    }
    ink.circle(canvas, hand, color(look.skin), 5.8);
}

void paintLeg(QPainter& canvas, MascotInk& ink, const TopLook& top, const CharacterLook& look, QPointF hip,
              QPointF knee, QPointF ankle, double footAngle, double shoeScale) {
    const QColor inkColor = color(palette::ink);
    // A girl's look without a sock colour of its own falls back to the common one, which may
    // itself be unset; then no sock is drawn.
    const auto sock = look.isGirl && top.girlSockColor ? top.girlSockColor : top.sockColor;
    const QPointF hem = lerp(hip, knee, 0.55);
    // Shorts are drawn only on bare legs that no skirt covers. Their wider ink goes under the leg
    // and their colour over the skin, leaving (17.8 - 13) / 2 = 2.4 of outline, the same as the
    // leg's (14.8 - 10) / 2.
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
        if (sock) ink.stroke(canvas, lerp(knee, ankle, 0.25), ankle, color(*sock), 10);
        if (shorts) ink.stroke(canvas, hip, hem, color(top.legColor), 13);
    }
    canvas.save();
    // From here the ankle is the origin. The painter applies the last transform first, so the shoe
    // is turned by the foot angle, then scaled sideways, then moved to the ankle. It reaches 12.5
    // forward but only 6 back, so a negative scale points it the other way.
    canvas.translate(ankle);
    canvas.scale(shoeScale, 1);
    rotate(canvas, -footAngle);
    const QPainterPath shoe = RoundedRect::uniform(QRectF(QPointF(-6, -5), QPointF(12.5, 6)), 6).path();
    ink.shape(canvas, shoe, color(top.shoeColor), false);
    ink.stroke(canvas, {-4, 4}, {10.5, 4}, color(top.soleColor), 2.6);
    ink.outlinePath(canvas, shoe);
    canvas.restore();
}

}  // namespace

void NeutralFigure::paint(QPainter& canvas, QSizeF size, const MascotFrame& frame) {
    const double s = scaleFor(frame.layout, size);
    // Written as a negation so that NaN is turned away too; `s <= 0` would let it through.
    if (!(s > 0)) return;
    const QPointF ground = groundFor(frame.layout, size);
    fillFramePose(pose_, scratch_, frame);
    applyEmotionToPose(pose_, frame.emotion, frame.effectiveEmotionTime());

    const TopPainter& top = topPainter(frame.outfit.top());
    const HatPainter& hat = hatPainter(frame.outfit.hat());
    const AccessoryPainter& accessory = accessoryPainter(frame.outfit.accessory());
    body_.pose = pose_;
    body_.look = CharacterLook::of(frame.character);
    body_.time = frame.clock;
    body_.faceShift = pose_.faceTurn * 5.5;
    // -1 puts the held accessory in the back hand, 1 in the front hand, and 0 leaves it undrawn.
    // It is reset here because body_ keeps its value from the last paint. An accessory meant for
    // the back hand moves to the front one when the back is busy, and disappears if both are
    // taken.
    body_.heldSide = 0;
    const bool frontFree = !pose_.frontHandBusy && !pose_.thumbUp && !pose_.fingerUp;
    if (accessory.held() && !pose_.backArmInFront) {
        if (accessory.heldInBack())
            body_.heldSide = !pose_.backHandBusy ? -1 : (frontFree ? 1 : 0);
        else
            body_.heldSide = frontFree ? 1 : 0;
    }
    // Needs the pose and the look already in body_, and has to run before the limbs are painted
    // from the joints.
    skeleton::placeJoints(body_);
    const Pose& p = body_.pose;
    const TopLook& look = top.look();

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.translate(ground);
    canvas.scale(s, s);
    // These four states get no ground shadow. For the others it is painted before the facing flip
    // and the body offset, so neither of them moves it.
    const MascotState state = frame.state;
    if (state != MascotState::climb && state != MascotState::hang && state != MascotState::fall &&
        state != MascotState::dangle)
        overlays_.paintShadow(canvas, p);
    canvas.save();
    canvas.scale(p.facing, 1);
    canvas.translate(p.bodyX, p.bodyY);
    canvas.scale(p.scaleX, p.scaleY);
    if (p.tilt != 0) rotateAbout(canvas, {0, p.tiltPivotY}, p.tilt);
    if (p.dust > 0.01) overlays_.paintDust(canvas, p);
    // Saves the canvas on each call, so each of its two uses needs its own restore. The legs are
    // painted between them and stay unleaned while the back layers and the upper body turn about
    // (0, -38).
    const auto lean = [&] {
        canvas.save();
        if (p.lean != 0) rotateAbout(canvas, {0, -38}, p.lean);
    };
    lean();
    top.paintBack(canvas, ink_, body_);
    accessory.paintBehind(canvas, ink_, body_);
    if (!p.backArmInFront) {
        paintArm(canvas, ink_, look, body_.look, body_.backShoulder, body_.backElbow, body_.backHand);
        if (body_.heldSide < 0) accessory.paintHeld(canvas, ink_, body_);
    }
    canvas.restore();
    // The scale turns the back shoe around as feetOut grows: 0 gives 1, and 1 gives -1, which
    // mirrors it.
    paintLeg(canvas, ink_, look, body_.look, body_.backHip, body_.backKnee, body_.backAnkle, p.backFoot,
             1 - 2 * p.feetOut);
    paintLeg(canvas, ink_, look, body_.look, body_.frontHip, body_.frontKnee, body_.frontAnkle, p.frontFoot, 1);
    accessory.paintGround(canvas, ink_, body_);
    top.paintHips(canvas, ink_, body_);
    lean();
    ink_.outlinedStroke(canvas, {0, -80}, {0, -72}, color(body_.look.skinShade), 9);
    top.paintTorso(canvas, ink_, body_);
    accessory.paintNeck(canvas, ink_, body_);
    paintHead(canvas, ink_, body_, {top, hat, accessory}, frame.emotion, frame.effectiveEmotionTime());
    // The back arm is painted once, either behind the torso or here over the head. No accessory
    // follows it here, since heldSide is 0 whenever this arm is in front.
    if (p.backArmInFront) paintArm(canvas, ink_, look, body_.look, body_.backShoulder, body_.backElbow, body_.backHand);
    // The sign goes before the front arm, so the arm that carries it lies on top.
    if (p.sign > 0) overlays_.paintSign(canvas, p, body_.frontHand, frame.signText);
    paintArm(canvas, ink_, look, body_.look, body_.frontShoulder, body_.frontElbow, body_.frontHand);
    if (body_.heldSide > 0) accessory.paintHeld(canvas, ink_, body_);
    canvas.restore();
    // Ends the facing flip and the body's offset, scale and tilt, so the confetti and the bubble
    // are painted unmirrored in ground coordinates.
    canvas.restore();
    overlays_.paintConfetti(canvas, p);
    overlays_.paintBubble(canvas, p);
    canvas.restore();
}

}  // namespace zivo::probe

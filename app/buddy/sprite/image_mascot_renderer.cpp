/*
 * Paints the boy from bitmaps, with the code-drawn renderer code_ standing in until they are
 * loaded. paint picks a pose and look for the current state, and for the previous one while a
 * state change blends, then draws either one merged figure or two that fade across each other. A
 * figure goes through drawFigure, which adds a layer when it is faded, to drawFigureOn, which
 * stacks shadow, accessories, body, face, hat and effects. Poses, looks and the layer are members
 * reused between paints, so one paint must finish before the next begins.
 */
#include "app/buddy/sprite/image_mascot_renderer.h"

#include "app/buddy/model/character_look.h"
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/paint/accessory_painter.h"
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/emotion_fx.h"
#include "app/buddy/paint/hat_painter.h"
#include "app/buddy/paint/paint_mouth_shape.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/sparkle.h"
#include "app/buddy/paint/sticky_note.h"
#include "app/buddy/pose/emotion_model.h"
#include "app/buddy/pose/pose_library.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/buddy/sprite/pool_thread_paint.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace zivo::buddy {

namespace {

// Head space is the sprite's head point scaled to the code-drawn head's size.
constexpr double kHeadScale = 0.736;
constexpr double kFaceScale = 0.6;  // face sprite pixels per frame pixel

bool groundedState(MascotState state) {
    return state != MascotState::climb && state != MascotState::hang && state != MascotState::fall &&
           state != MascotState::dangle;
}

// drawFigureOn compares addresses with this, so it must stay the table's own entry and not a copy.
const BoyFrame& frontFrame() {
    static const BoyFrame& front = *boyFrame(QStringLiteral("turn_front"));
    return front;
}

QRectF mirrored(const QRectF& r) {
    return QRectF(QPointF(-r.right(), r.top()), QPointF(-r.left(), r.bottom()));
}

}  // namespace

ImageMascotRenderer& ImageMascotRenderer::instance() {
    static ImageMascotRenderer renderer;
    return renderer;
}

QPointF ImageMascotRenderer::dangleHand() {
    const MascotImages::Loaded images = MascotImages::current();
    if (images && images->rig()) return RigMotion(images->rig()).dangleHand();
    return {21.8, -51.2};
}

// The motion is kept between paints and rebuilt when the images bring another rig, told by its
// address. Without a rig the result is null and applyRigLook leaves the body to the sprites.
RigMotion* ImageMascotRenderer::motionFor(const MascotImages& images) {
    const std::shared_ptr<const RigData>& rig = images.rig();
    if (!rig) return nullptr;
    if (motionRig_ != rig.get()) {
        motion_ = std::make_unique<RigMotion>(rig);
        motionRig_ = rig.get();
    }
    return motion_.get();
}

// The order matters: mood is applied on top of the computed pose, lookFor reads the result, the
// rig takes the body's motion back off it, and the expression comes last because its speaking bob
// would otherwise be zeroed.
void ImageMascotRenderer::choose(Pose& pose, BoyLook& look, RigPose& rigPose, MascotState state, double t,
                                 const MascotFrame& frame, RigMotion* motion) {
    computePose(pose, state, frame.signText.has_value(), frame.runPhase, t, frame.clock, frame.facing);
    applyEmotionToPose(pose, frame.emotion, frame.effectiveEmotionTime());
    lookFor(look, state, pose, t, frame.facing);
    applyRigLook(look, motion, state, pose, frame, t, rigPose);
    applyExpression(look, state, frame, pose);
}

void ImageMascotRenderer::paint(QPainter& canvas, QSizeF size, const MascotFrame& frame) {
    const MascotImages::Loaded images = MascotImages::current();
    if (!images) {
        MascotImages::ensureLoading();
        code_.paint(canvas, size, frame);
        return;
    }
    const double s = scaleFor(frame.layout, size);
    // The negated test also turns away a NaN scale.
    if (!(s > 0)) return;
    const QPointF ground = groundFor(frame.layout, size);
    RigMotion* motion = motionFor(*images);
    choose(pose_, look_, rigPose_, frame.state, frame.stateTime, frame, motion);

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    // A faded figure's layer covers the box and as much again on each side
    // (hats, held things, the sign and his bubble reach beyond it).
    figureArea_ =
        canvas.deviceTransform()
            .mapRect(QRectF(QPointF(), size).adjusted(-size.width(), -size.height(), size.width(), size.height()))
            .toAlignedRect();
    canvas.translate(ground);
    canvas.scale(s, s);
    if (!frame.previous || !(frame.blend < 1)) {
        drawFigure(canvas, frame, frame.state, pose_, look_, 1, *images);
    } else {
        choose(previousPose_, previousLook_, previousRigPose_, *frame.previous, frame.previousTime, frame, motion);
        const double l = Pose::smooth(std::clamp(frame.blend, 0.0, 1.0));
        // With equal looks the current pose is eased from the previous one and the figure drawn
        // once. sameAs also ensures that two rig poses being blended share a view.
        if (previousLook_.sameAs(look_)) {
            pose_.blendFrom(previousPose_, l);
            if (look_.rigPose && previousLook_.rigPose) look_.rigPose->blendFrom(*previousLook_.rigPose, l);
            drawFigure(canvas, frame, frame.state, pose_, look_, 1, *images);
        } else {
            // The fades overlap so that one of the two is at full opacity throughout: at l = 0.25
            // the previous figure has 1 and the new one 0.5, at 0.75 the other way round. A plain
            // l and 1 - l would let the background show through midway.
            drawFigure(canvas, frame, *frame.previous, previousPose_, previousLook_, std::min(1.0, 2 * (1 - l)),
                       *images);
            drawFigure(canvas, frame, frame.state, pose_, look_, std::min(1.0, 2 * l), *images);
        }
    }
    canvas.restore();
}

void ImageMascotRenderer::drawBody(QPainter& canvas, const BoyLook& look, const MascotImages& images) {
    const auto draw = [&](const BoyFrame* f, bool mirror, double o) {
        if (f == nullptr || o <= 0.001) return;
        const QImage* image = images[QString::fromLatin1(f->name)];
        if (image == nullptr) return;
        canvas.save();
        canvas.setOpacity(canvas.opacity() * o);
        if (mirror) paint::scale(canvas, -1, 1);
        canvas.drawImage(f->bodyRect(), *image);
        canvas.restore();
    };
    const double v = std::clamp(look.mix, 0.0, 1.0);
    // Whole-body images as tall as he is, which the raster engine would
    // otherwise hand out in pieces across the pool.
    paintOnPoolThread([&] {
        if (look.nextFrame != nullptr && v > 0.001) {
            // The canvas is already mirrored for look.flip, so the neighbour is mirrored again
            // only where its own flip differs; two mirrorings cancel.
            const bool nextMirror = look.nextFlip != look.flip;
            if (look.mainOnTop) {
                draw(look.nextFrame, nextMirror, std::min(1.0, 2 * v));
                draw(look.frame, false, std::min(1.0, 2 * (1 - v)));
            } else {
                draw(look.frame, false, std::min(1.0, 2 * (1 - v)));
                draw(look.nextFrame, nextMirror, std::min(1.0, 2 * v));
            }
        } else {
            draw(look.frame, false, 1);
        }
    });
}

void ImageMascotRenderer::drawFigure(QPainter& canvas, const MascotFrame& frame, MascotState state, Pose& pose,
                                     const BoyLook& look, double opacity, const MascotImages& images) {
    if (opacity <= 0.001 || look.frame == nullptr) return;
    // A nearly opaque figure skips the layer. Both figures of a blend share layer_, so end must
    // lay one down before begin clears it for the other.
    if (opacity < 0.999) {
        drawFigureOn(layer_.begin(canvas, figureArea_), frame, state, pose, look, images);
        layer_.end(canvas, opacity);
        return;
    }
    canvas.save();
    drawFigureOn(canvas, frame, state, pose, look, images);
    canvas.restore();
}

void ImageMascotRenderer::drawFigureOn(QPainter& canvas, const MascotFrame& frame, MascotState state, Pose& pose,
                                       const BoyLook& look, const MascotImages& images) {
    const BoyFrame& f = *look.frame;
    pose.facing = look.flip ? -1 : 1;
    if (groundedState(state)) code_.overlays().paintShadow(canvas, pose);

    canvas.save();
    // Mirroring comes first, so bodyX, tilt and rock all act in the figure's own mirrored
    // direction; hitBounds negates bodyX for the same reason.
    if (look.flip) paint::scale(canvas, -1, 1);
    canvas.translate(pose.bodyX, pose.bodyY);
    paint::scale(canvas, pose.scaleX, pose.scaleY);
    if (pose.tilt != 0) paint::rotateAbout(canvas, {0, pose.tiltPivotY}, pose.tilt);
    if (look.rock != 0) paint::rotate(canvas, look.rock);
    if (pose.dust > 0.01) code_.overlays().paintDust(canvas, pose);

    const MascotAccessory accessoryKind = frame.outfit.accessory();
    const paint::AccessoryPainter& accessory = paint::accessoryPainter(accessoryKind);
    const paint::HatPainter& hat = paint::hatPainter(frame.outfit.hat());
    const RigView* view = nullptr;
    const RigSolved* solved = nullptr;
    if (look.rigPose != nullptr && motion_) {
        view = &motion_->rig()[look.rigPose->view];
        solved = &rigRenderer_.solve(*view, *look.rigPose);
    }

    body_.pose = pose;
    body_.look = CharacterLook::boy();
    body_.time = frame.clock;
    body_.faceShift = f.faceX;
    if (solved != nullptr) {
        // In the side view, side 0 of the solved rig is the front hand, in the others side 1; a
        // sprite frame carries its hand pixels in the table instead.
        const bool side = look.rigPose->view == RigViewKind::side;
        body_.frontHand = solved->world(solved->sides[side ? 0 : 1].handTip);
        body_.backHand = solved->world(solved->sides[side ? 1 : 0].handTip);
    } else {
        body_.frontHand = f.toBody(f.frontHand);
        body_.backHand = f.toBody(f.backHand);
    }
    body_.heldSide = accessory.heldInBack() ? -1 : 1;
    // Held items leave the front hand at 2.6 and the back hand straight down.
    body_.pose.backForearm = 0;
    body_.pose.frontUpperArm = 2.6;
    body_.pose.frontForearm = 2.6;

    accessory.paintBehind(canvas, ink_, body_);
    if (accessoryKind == MascotAccessory::umbrella) {
        const QPointF hand = body_.heldSide < 0 ? body_.backHand : body_.frontHand;
        // The length must reach past his head: y runs down, so hand minus head top is the height
        // above the hand. With hand.y at -40 and a head top 400 pixels above the ground line at 4
        // pixels a unit, -40 + 100 + 8 = 68; a result below 60 is raised to 60.
        body_.umbrellaLength = std::max(60.0, hand.y() - (f.headTop - f.content.bottom()) / f.pixelsPerUnit + 8);
        accessory.paintHeld(canvas, ink_, body_);
    }
    if (pose.sign > 0) code_.overlays().paintSign(canvas, pose, body_.frontHand + QPointF(2, 0), frame.signText);

    if (solved != nullptr)
        rigRenderer_.paint(canvas, *view, *look.rigPose, images);
    else
        drawBody(canvas, look, images);

    accessory.paintGround(canvas, ink_, body_);

    canvas.save();
    // Moves the canvas with the rig's head and then into the sprite frame's coordinates, so the
    // head drawing below can place itself by f.toBody whether the body came from the rig or a
    // bitmap.
    if (solved != nullptr) {
        applyRigRotation(canvas, *solved);
        applyRigHead(canvas, *solved);
        canvas.translate(view->frameOffset);
        canvas.scale(view->frameScale, view->frameScale);
    }
    const bool crossFading = look.nextFrame != nullptr && std::clamp(look.mix, 0.0, 1.0) > 0.001;
    if (&f == &frontFrame() && look.face == nullptr && !crossFading) drawPaintedFace(canvas, frame);

    const QPointF head = f.toBody(f.head);
    canvas.save();
    // Without a face sprite the head is part of the body picture and does not take this tilt, so
    // tilting here would pull the hat and glasses off it.
    if (look.faceTilt != 0 && look.face != nullptr) paint::rotateAbout(canvas, head + QPointF(0, 20), look.faceTilt);
    canvas.translate(head);
    canvas.scale(kHeadScale, kHeadScale);

    canvas.save();
    if (f.profile) {
        canvas.translate(-8, -2);
        canvas.scale(0.8, 1);
    }
    canvas.translate(0, 104);
    accessory.paintNeck(canvas, ink_, body_);
    canvas.restore();

    const QImage* faceImage = look.face ? images[QString::fromLatin1(look.face->name)] : nullptr;
    if (faceImage != nullptr) {
        const QPointF anchor = look.face->anchor;
        // One face pixel in head-space units: 0.6 frame pixels, over pixels per unit, over the
        // head scale. At 2 pixels a unit that is 0.6 / 1.472, about 0.41. The rectangle is then
        // set so that the anchor pixel falls on (faceX, 0).
        const double k = kFaceScale / (f.pixelsPerUnit * kHeadScale);
        const QRectF faceRect(f.faceX - anchor.x() * k, -anchor.y() * k, look.face->size.width() * k,
                              look.face->size.height() * k);
        paintOnPoolThread([&] { canvas.drawImage(faceRect, *faceImage); });
        // The point 178, 295 is a pixel of the happy sprite, hence the name test; applyExpression
        // gives that sprite to a speaking front view.
        if (frame.mouth && qstrcmp(look.face->name, "face_happy") == 0) {
            canvas.save();
            canvas.translate((178 - anchor.x()) * k + f.faceX, (295 - anchor.y()) * k);
            paintMouthShape(canvas, *frame.mouth, QColor::fromRgba(0xFFFABD99), 78 * k,
                            QRectF(QPointF(-0.6, -0.3), QPointF(0.6, 0.22)));
            canvas.restore();
        }
    }
    if (f.faceShown) {
        if (!f.profile)
            accessory.paintFace(canvas, ink_, body_);
        else if (accessoryKind == MascotAccessory::sunglasses)
            drawProfileGlasses(canvas, f.faceX);
    }
    // How far the face sprite reaches above the frame's own head top, in frame pixels, so the hat
    // can rise by as much. Anchor row 210 and a head top 100 pixels above the head point give 200
    // * 0.6 - 100 = 20.
    const double above = faceImage != nullptr
                             ? std::max(0.0, (look.face->anchor.y() - 10) * kFaceScale - (f.head.y() - f.headTop))
                             : 0.0;
    canvas.save();
    // The pair of 24s makes the enlargement pivot on y = -24: that height stays put while a hat
    // point at -44 moves to -47.6, before any rise for the face sprite.
    canvas.translate(f.profile ? -3 : 0, -above / (f.pixelsPerUnit * kHeadScale) - 24);
    canvas.scale(1.18, 1.18);
    canvas.translate(0, 24);
    hat.paint(canvas, ink_, body_);
    canvas.restore();
    if (frame.emotion != MascotEmotion::none)
        paint::paintEmotionFx(canvas, ink_, frame.emotion, look.flip, frame.effectiveEmotionTime(), f.faceX,
                              f.faceShown && !f.profile);
    if (pose.sparkle > 0.01) {
        canvas.save();
        canvas.translate(f.faceX + 30, -26);
        paint::paintSparkle(canvas, ink_, paint::color(paint::palette::gold), pose.sparkle * 1.3);
        canvas.translate(8, 15);
        paint::paintSparkle(canvas, ink_, paint::color(paint::palette::teal), pose.sparkle * 0.8);
        canvas.restore();
    }
    canvas.restore();  // head space
    canvas.restore();  // rig head

    // The umbrella was painted before the body; other held things go over body and head. The rig's
    // head transform is undone by now, as the hand points are already in figure space.
    if (accessory.held() && accessoryKind != MascotAccessory::umbrella) accessory.paintHeld(canvas, ink_, body_);
    if (pose.heldNote > 0) {
        canvas.save();
        canvas.translate(body_.frontHand + QPointF(2, -4));
        paint::rotate(canvas, -0.2);
        paint::paintStickyNote(canvas, ink_, pose.heldNote * 16);
        canvas.restore();
    }
    if (pose.slappedNote > 0 && frame.drawSlappedNote) {
        canvas.save();
        canvas.translate(52, -101);
        paint::rotate(canvas, -0.12);
        paint::paintStickyNote(canvas, ink_, 24);
        canvas.restore();
    }
    canvas.restore();  // figure
    // Confetti and bubble come after the figure's transform is restored, so the canvas no longer
    // mirrors, rocks or squashes them with him.
    code_.overlays().paintConfetti(canvas, pose);
    code_.overlays().paintBubble(canvas, pose);
}

// Eye and mouth positions are pixels of the front frame, with u turning a pixel length into design
// units; on another frame they would miss the face.
void ImageMascotRenderer::drawPaintedFace(QPainter& canvas, const MascotFrame& frame) {
    const BoyFrame& f = frontFrame();
    const double u = 1 / f.pixelsPerUnit;
    const double t = frame.effectiveEmotionTime();
    const double c = frame.mouth ? 0 : eyelidClosure(frame.emotion, t);
    if (c > 0.02) {
        const double hw = 16 * u * 2.3 / 2;
        const double hh = 15 * u * 2.3 / 2;
        for (const QPointF pixel : {QPointF(74, 124), QPointF(132, 124)}) {
            const QPointF centre = f.toBody(pixel);
            const QRectF eye(centre.x() - hw, centre.y() - hh, 2 * hw, 2 * hh);
            // The lid comes down from the top of the eye by the closure, so c = 0.5 ends at the
            // centre, and the ellipse clip keeps the fill inside the eye.
            const double lid = eye.top() + eye.height() * std::clamp(c, 0.0, 1.0);
            canvas.save();
            lash_.clear();
            lash_.addEllipse(eye);
            canvas.setClipPath(lash_, Qt::IntersectClip);
            canvas.fillRect(QRectF(QPointF(eye.left(), eye.top() - 1), QPointF(eye.right(), lid)),
                            QColor::fromRgba(0xFFF9C2A0));
            canvas.restore();
            const double y = lid - 0.1 * 15 * u;
            lash_.clear();
            lash_.moveTo(centre.x() - 16 * u * 1.05, y);
            lash_.quadTo(centre.x(), lid + 15 * u * 0.35, centre.x() + 16 * u * 1.05, y);
            canvas.save();
            QPen pen(QColor::fromRgba(0xFF3A2622), 2.6 * u, Qt::SolidLine, Qt::RoundCap);
            canvas.setPen(pen);
            canvas.setBrush(Qt::NoBrush);
            canvas.drawPath(lash_);
            canvas.restore();
        }
    }
    const std::optional<MouthShape> mouth = frame.mouth ? frame.mouth : emotionMouth(frame.emotion, t);
    canvas.save();
    canvas.translate(f.toBody({105, 156}));
    if (mouth)
        paintMouthShape(canvas, *mouth, QColor::fromRgba(0xFFF9C2A0), 46 * u);
    else if (frame.emotion == MascotEmotion::sad)
        paint::paintFrown(canvas, 46 * u);
    canvas.restore();
}

void ImageMascotRenderer::drawProfileGlasses(QPainter& canvas, double x) {
    ink_.stroke(canvas, {x - 6, -1}, {x - 28, 0}, QColor::fromRgba(0xFF2A2350), 2.2);
    ink_.rrect(canvas, paint::RoundedRect::uniform(QRectF(QPointF(x - 7, -6), QPointF(x + 6, 6)), 5),
               QColor::fromRgba(0xFF3B2F72));
    ink_.stroke(canvas, {x - 3, -2}, {x, -4}, QColor::fromRgba(0xCCFFFFFF), 1.6);
}

// Works on its own hitPose_ and hitLook_, so asking for bounds leaves the paint's poses and looks
// alone. Rig, mood and blend are left out: the box is that of the current state's sprite frame.
QRectF ImageMascotRenderer::hitBounds(QSizeF size, const MascotFrame& frame) const {
    if (!MascotImages::current()) return MascotRenderer::hitBounds(size, frame);
    computePose(hitPose_, frame.state, frame.signText.has_value(), frame.runPhase, frame.stateTime, frame.clock,
                frame.facing);
    lookFor(hitLook_, frame.state, hitPose_, frame.stateTime, frame.facing);
    QRectF r = hitLook_.frame->bodyBounds();
    if (hitLook_.flip) r = mirrored(r);
    // A lift moves the box up, but a downward bodyY is ignored, which keeps the bottom edge from
    // sinking with it.
    r.translate(hitLook_.flip ? -hitPose_.bodyX : hitPose_.bodyX, std::min(0.0, hitPose_.bodyY));
    const double s = scaleFor(frame.layout, size);
    const QPointF g = groundFor(frame.layout, size);
    return QRectF(r.topLeft() * s + g, r.bottomRight() * s + g);
}

}  // namespace zivo::buddy

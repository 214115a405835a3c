/*
 * Paints the head in one back-to-front pass, with later layers covering the rough edges of earlier
 * ones. The canvas is first moved and tilted so that the head centre is the origin, and the layers
 * then share that frame. A sideways face shift moves the features by slightly different factors
 * and the ears the opposite way, while the hair stays put, which reads as a turn of the head.
 * Layers that need their own position save and restore the canvas around it, so the shared frame
 * survives for the next one.
 */
#include "app/buddy/paint/head_painter.h"

#include "app/buddy/paint/built_once.h"
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/emotion_fx.h"
#include "app/buddy/paint/face_features.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/sparkle.h"
#include "app/buddy/paint/star_path.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::buddy::paint {
namespace {

QPainterPath ellipse(const QRectF& rect) {
    QPainterPath p;
    p.addEllipse(rect);
    return p;
}

QPainterPath headOval() {
    return ellipse(QRectF(QPointF(-32, -30), QPointF(32, 29.5)));
}
// Larger than the head oval, so a rim shows around it: 3 units at the sides and 7 above. It stops
// 3.5 units short of the chin.
QPainterPath backHair() {
    return ellipse(QRectF(QPointF(-35, -37), QPointF(35, 26)));
}

// Drawn with its root near the origin and its length along positive x; the left one is a mirror
// image.
QPainterPath pigtail() {
    QPainterPath p(QPointF(-2, -6));
    p.cubicTo(14, -13, 33, -5, 31, 9);
    p.cubicTo(29, 20, 10, 16, 0, 6);
    p.closeSubpath();
    return p;
}
QPainterPath pigtailShine() {
    QPainterPath p(QPointF(10, -3));
    p.quadTo(22, -2, 23, 8);
    return p;
}
QPainterPath bow() {
    QPainterPath p(QPointF(0, 0));
    p.quadTo(-4, -9, -9, -5);
    p.quadTo(-10, 2, 0, 0);
    p.quadTo(10, 2, 9, -5);
    p.quadTo(4, -9, 0, 0);
    p.closeSubpath();
    return p;
}

// Goes over the crown from the left tip to the right one, then back along the hairline, with the
// parting at (-4, -21). The face below stays open.
QPainterPath girlHair() {
    QPainterPath p(QPointF(-32.5, 12));
    p.cubicTo(-38, -22, -19, -39.5, 1, -39);
    p.cubicTo(21, -39.5, 38.5, -22, 32.5, 12);
    p.quadTo(29.5, 4, 28.5, -5);
    p.quadTo(23, -12.5, 13, -12);
    p.quadTo(3, -12.5, -4, -21);
    p.quadTo(-9, -12, -18, -11.5);
    p.quadTo(-25.5, -10.5, -27.5, -3);
    p.quadTo(-29.5, 4, -32.5, 12);
    p.closeSubpath();
    return p;
}
QPainterPath girlShine() {
    QPainterPath p(QPointF(6, -33));
    p.quadTo(15, -33, 22, -27);
    return p;
}

QPainterPath boyHair() {
    QPainterPath p(QPointF(-31.5, 6));
    p.cubicTo(-36, -22, -18, -38, 2, -37.5);
    p.cubicTo(22, -37.5, 36.5, -22, 31.5, 6);
    // The spiky fringe.
    p.quadTo(29, -1, 27, -9);
    // Alternates between notches near y -20 and tips near y -11. The last curve must end at the
    // starting point, or closing the path would add a straight edge.
    p.quadTo(24, -18, 19, -19);
    p.quadTo(18.5, -13.5, 14.5, -10.5);
    p.quadTo(11.5, -18, 7, -20);
    p.quadTo(5.5, -14, 1, -11);
    p.quadTo(-1.5, -19.5, -6, -20.5);
    p.quadTo(-7.5, -14.5, -12, -12);
    p.quadTo(-14.5, -19, -19, -19.5);
    p.quadTo(-21, -14, -25, -12);
    p.quadTo(-27.5, -15, -27.5, -8);
    p.quadTo(-29, -1, -31.5, 6);
    p.closeSubpath();
    return p;
}
// An open curve meant for stroking. Its root at y -36 lies under the top of the hair, at about y
// -37.5.
QPainterPath boyCowlick() {
    QPainterPath p(QPointF(-1, -36));
    p.quadTo(-3, -47, 6, -48.5);
    p.quadTo(11.5, -48, 9, -42.5);
    return p;
}
QPainterPath boyShine() {
    QPainterPath p(QPointF(-20, -27));
    p.quadTo(-12, -33.5, -3, -33.5);
    return p;
}

QPainterPath tinyStar() {
    return starPath(4.5, 2);
}

void paintBackHair(QPainter& canvas, MascotInk& ink, const Pose& pose, const CharacterLook& look) {
    const QColor hair = color(look.hair);
    ink.shape(canvas, builtOnce<&backHair>(), hair);
    // The pigtails sway slowly, swing with the stride and fly up when the
    // body is raised.
    double w = 0.1 * std::sin(pose.clock * 2.2);
    if (pose.running) w += 0.22 * std::cos(pose.stridePhase * 2);
    // At rest height and standing still the angle stays between 0.65 and 0.85; running widens the
    // swing from 0.1 to at most 0.32 either way.
    const double angle = 0.75 + w - 0.012 * pose.bodyY;
    for (const int s : {-1, 1}) {
        canvas.save();
        canvas.translate(29 * s, -14);
        // Mirroring before the rotation makes one angle serve both sides symmetrically. Rotating
        // first would lean both pigtails the same way.
        canvas.scale(s, 1);
        rotate(canvas, angle);
        ink.shape(canvas, builtOnce<&pigtail>(), hair);
        ink.strokePath(canvas, builtOnce<&pigtailShine>(), color(0x33FFFFFF), 1.6);
        // Back upright for the bow.
        rotate(canvas, -angle);
        ink.shape(canvas, builtOnce<&bow>(), color(palette::teal));
        ink.circle(canvas, {0, 0}, color(palette::teal), 2.6);
        canvas.restore();
    }
}

void paintHair(QPainter& canvas, MascotInk& ink, const CharacterLook& look) {
    const QColor hair = color(look.hair);
    if (look.isGirl) {
        ink.shape(canvas, builtOnce<&girlHair>(), hair);
        ink.strokePath(canvas, builtOnce<&girlShine>(), color(0x40FFFFFF), 2.2);
        return;
    }
    // An outlined tuft whose root the hair then covers.
    ink.outlinePath(canvas, builtOnce<&boyCowlick>(), 8.6);
    ink.strokePath(canvas, builtOnce<&boyCowlick>(), hair, 3.8);
    ink.shape(canvas, builtOnce<&boyHair>(), hair);
    ink.strokePath(canvas, builtOnce<&boyShine>(), color(0x38FFFFFF), 2.2);
}

// Draws without an outline, for soft parts such as the cheeks and the nose. It changes the
// canvas's pen and brush directly, which is harmless to the ink because that sets its own before
// drawing.
void fillOval(QPainter& canvas, QPointF centre, double width, double height, const QColor& c) {
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(c);
    canvas.drawEllipse(centre, width / 2, height / 2);
}

}  // namespace

void paintHead(QPainter& canvas, MascotInk& ink, const BodyContext& body, const Dress& dress, MascotEmotion emotion,
               double emotionTime) {
    const Pose& pose = body.pose;
    const CharacterLook& look = body.look;
    // One bad value here would spread to the coordinates of the whole face, so it counts as no
    // shift.
    const double f = std::isfinite(body.faceShift) ? body.faceShift : 0.0;

    canvas.save();
    // The tilt happens 30 units below the head centre, so the head leans from the neck. Upright
    // and without bob the centre ends at (0, -104); the bob follows the tilted axis.
    canvas.translate(0, -74);
    rotate(canvas, pose.headTilt);
    if (std::isfinite(pose.headBob))
        canvas.translate(0, pose.headBob - 30);
    else
        canvas.translate(0, -30);

    dress.top.paintBehindHead(canvas, ink);
    if (look.isGirl) paintBackHair(canvas, ink, pose, look);

    // The ears move against the face, so the head seems to turn.
    const double ears = -0.4 * f;
    // With a shift of 5 the ears move to x -32 and 28 while the eyes move 5 the other way. The
    // head oval comes afterwards and hides their inner parts.
    for (const int s : {-1, 1}) ink.circle(canvas, {30 * s + ears, 3}, color(look.skin), 6.5);
    for (const int s : {-1, 1}) ink.circle(canvas, {30.5 * s + ears, 3}, color(look.skinShade), 2.6, false);
    ink.shape(canvas, builtOnce<&headOval>(), color(look.skin));

    // A blush of 1 gives 0.42, and the cap is reached near 1.79. The clamp lets NaN through, hence
    // the test where the value is used.
    const double cheekOpacity = std::clamp(pose.blush * 0.42, 0.0, 0.75);
    for (const int s : {-1, 1})
        fillOval(canvas, {f + 17 * s, 11}, 10.5, 6.5,
                 withOpacity(palette::cheek, std::isnan(cheekOpacity) ? 0 : cheekOpacity));

    paintEye(canvas, ink, pose, look, f - 10.5, -1);
    paintEye(canvas, ink, pose, look, f + 10.5, 1);
    paintBrows(canvas, ink, pose, look, f);
    // The nose shifts most, as the part that stands out furthest: a shift of 5 puts it at x 6.35,
    // the mouth at 5.75.
    fillOval(canvas, {1.15 * f + 0.6, 8.6}, 4.6, 3.2, color(look.skinShade));
    canvas.save();
    canvas.translate(1.05 * f + 0.5, 15.5);
    paintMouth(canvas, ink, pose);
    canvas.restore();
    // After the brows, so the fringe falls over them, and before the hat, which has to cover the
    // hair.
    paintHair(canvas, ink, look);

    dress.accessory.paintFace(canvas, ink, body);
    dress.hat.paint(canvas, ink, body);

    if (emotion != MascotEmotion::none) {
        canvas.save();
        canvas.translate(0, 1);
        paintEmotionFx(canvas, ink, emotion, pose.facing < 0, emotionTime, f);
        canvas.restore();
    }

    if (pose.sparkle > 0.01) {
        canvas.save();
        canvas.translate(f + 26, -18);
        paintSparkle(canvas, ink, color(palette::gold), pose.sparkle * 1.3);
        // Adds to the move before it, so the second sparkle sits at (f + 33, -5).
        canvas.translate(7, 13);
        paintSparkle(canvas, ink, color(palette::teal), pose.sparkle * 0.8);
        canvas.restore();
    }

    if (pose.dizzy > 0.01 && std::isfinite(pose.dizzy)) {
        // Three tiny stars circling the top of the head.
        for (int i = 0; i < 3; ++i) {
            // The stars keep a third of a turn apart on a flat ellipse. At clock 0 they stand at
            // (24, -40), (-12, -34.8) and (-12, -45.2). Scaling after the move changes their size
            // but not the orbit.
            const double a = pose.clock * 5 + i * 2 * std::numbers::pi / 3;
            canvas.save();
            canvas.translate(24 * std::cos(a), 6 * std::sin(a) - 40);
            canvas.scale(pose.dizzy, pose.dizzy);
            ink.shape(canvas, builtOnce<&tinyStar>(), color(palette::gold));
            canvas.restore();
        }
    }

    canvas.restore();
}

}  // namespace zivo::buddy::paint

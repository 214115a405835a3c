/*
 * Draws the moving marks that go with a mood, such as tears, hearts or sleeping letters, and a
 * frown for sprite faces. Nothing is remembered between frames: positions, sizes and opacities are
 * worked out from the time `t` alone, so the same time gives the same picture. Repeating effects
 * turn `t` into a phase from 0 to 1 with `wrap` and spread their copies evenly over the cycle.
 * Fixed outlines are built once around their own origin, then moved and scaled through the canvas.
 */
#include "app/buddy/paint/emotion_fx.h"

#include "app/buddy/paint/built_once.h"
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/plain_text.h"
#include "app/buddy/paint/soft_fill.h"
#include "app/buddy/paint/sparkle.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace zivo::buddy::paint {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr Argb kTear = 0xFF8FD3FF;

// A phase 0..1 that wraps.
double wrap(double p) {
    // For a tiny negative `p` the difference can round up to exactly 1, and for an infinite one it
    // is not a number. Both give 0, so callers can count on a phase below 1.
    const double f = p - std::floor(p);
    return f >= 0 && f < 1 ? f : 0;
}

void sparkles(QPainter& canvas, MascotInk& ink, double t) {
    for (int i = 0; i < 3; ++i) {
        // The three sparkles run a third of a cycle apart, 1.25 s per cycle. At phase 0.5 a
        // sparkle has risen from -38 to -48 and has its full size of 1.1. The sine is 0 at both
        // ends, which hides the jump back to the start.
        const double p = wrap(i / 3.0 + 0.8 * t);
        canvas.save();
        canvas.translate((i - 1) * 30, -38 - 20 * p);
        paintSparkle(canvas, ink, color(i == 1 ? palette::teal : palette::gold), 1.1 * std::sin(kPi * p));
        canvas.restore();
    }
}

void stars(QPainter& canvas, MascotInk& ink, double t) {
    for (int i = 0; i < 4; ++i) {
        // Four stars sit a quarter turn apart on a flat ellipse, 44 by 14, centred 30 above the
        // head's centre. One round takes about 4.5 s, and the size swings between 0.5 and 1.1.
        const double a = i * kPi / 2 + 1.4 * t;
        canvas.save();
        canvas.translate(44 * std::cos(a), 14 * std::sin(a) - 30);
        paintSparkle(canvas, ink, color(i % 2 == 1 ? palette::orange : palette::gold), 0.8 + 0.3 * std::sin(i + 6 * t));
        canvas.restore();
    }
}

QPainterPath angerMark() {
    QPainterPath quarter(QPointF(2, -7));
    quarter.quadTo(2, -2, 7, -2);
    QPainterPath mark;
    // One curved corner is turned about the origin in quarter turns. The four stay separate
    // subpaths, so no line joins them when the mark is stroked.
    for (int k = 0; k < 4; ++k) mark.addPath(QTransform().rotateRadians(k * kPi / 2).map(quarter));
    return mark;
}

void anger(QPainter& canvas, MascotInk& ink, double t, double x) {
    canvas.save();
    canvas.translate(x + 24, -34);
    // The pulse runs from 0.85 to 1.15, and scaling after the move keeps the mark in place.
    const double pulse = 1 + 0.15 * std::sin(9 * t);
    canvas.scale(pulse, pulse);
    ink.strokePath(canvas, builtOnce<&angerMark>(), color(0xFFE5484D), 2.4);
    canvas.restore();
}

QPainterPath tearDrop() {
    QPainterPath p(QPointF(0, -4));
    p.quadTo(2.6, 1, 0, 2.6);
    p.quadTo(-2.6, 1, 0, -4);
    p.closeSubpath();
    return p;
}

void tears(QPainter& canvas, MascotInk& ink, double t, double x) {
    // The two eyes cry half a cycle apart.
    for (const int s : {-1, 1}) {
        const double p = wrap(0.9 * t + (s == 1 ? 0.5 : 0));
        // At phase 0.5 the drop is at y 17 with opacity 0.45, and it has faded out by y 28, where
        // it starts again. The trail grows from y 5 towards 21, a little behind the drop.
        const double cx = x + 12 * s, y = 6 + 22 * p;
        canvas.save();
        canvas.translate(cx, y);
        ink.shape(canvas, builtOnce<&tearDrop>(), withOpacity(kTear, 0.9 * (1 - p)), false);
        canvas.restore();
        ink.stroke(canvas, {cx, 5}, {cx, 5 + 16 * p}, withOpacity(kTear, 0.55), 1.6);
    }
}

// The sleeping "z", laid out once and kept for the life of the program (its
// font outlives any one renderer).
const PlainTextLayout& zLetter() {
    static const auto* const layout = new PlainTextLayout(
        QStringLiteral("z"), TextStyle{.size = 14, .weight = QFont::Black, .color = color(palette::deepViolet)});
    return *layout;
}

void zs(QPainter& canvas, double t, bool mirrored) {
    for (int i = 0; i < 3; ++i) {
        const double p = wrap(i / 3.0 + 0.35 * t);
        canvas.save();
        canvas.translate(26 + 18 * p + 4 * std::sin(i + t), -34 - 40 * p);
        const double k = 0.7 + 0.8 * p;
        // A negative x scale cancels the mirroring of the canvas for the letter itself. Its place
        // is not corrected, so the letters still drift off on the side the buddy faces.
        canvas.scale(mirrored ? -k : k, k);
        // Multiplied into the canvas's own opacity, so a buddy that is itself fading keeps its
        // letters in step.
        canvas.setOpacity(canvas.opacity() * std::sin(kPi * p));
        zLetter().drawCentred(canvas, {0, 0});
        canvas.restore();
    }
}

QPainterPath blushOval() {
    QPainterPath p;
    p.addEllipse(QPointF(0, 0), 6.5, 3.5);
    return p;
}

void blush(QPainter& canvas, MascotInk& ink, double opacity, double x) {
    // A soft paint of its own, not the ink's.
    const QColor cheek = withOpacity(palette::cheek, opacity);
    for (const int s : {-1, 1}) {
        canvas.save();
        canvas.translate(x + 19 * s, 14);
        fillSoft(canvas, builtOnce<&blushOval>(), cheek, 2.2);
        canvas.restore();
    }
    // The hatching has a fixed strength and does not follow `opacity`, so the marks look the same
    // for shy and for love.
    const QColor hatch = color(0x99E05A6E);
    for (const int s : {-1, 1}) {
        for (int j = 0; j < 3; ++j) {
            const double c = x + 19 * s + 3.2 * (j - 1);
            ink.stroke(canvas, {c + 1, 12}, {c - 1, 16}, hatch, 1.1);
        }
    }
}

QPainterPath heart() {
    QPainterPath p(QPointF(0, 5));
    p.cubicTo(-9, -2, -5, -10, 0, -5);
    p.cubicTo(5, -10, 9, -2, 0, 5);
    p.closeSubpath();
    return p;
}

void hearts(QPainter& canvas, MascotInk& ink, double t) {
    for (int i = 0; i < 3; ++i) {
        const double p = wrap(i / 3.0 + 0.45 * t);
        canvas.save();
        // The hearts start 22 apart, rise from -40 to -86 and sway by up to 6 to either side. They
        // swell from 0.6 to 1.1 halfway up and shrink again.
        canvas.translate(22 * i - 22 + 6 * std::sin(i + 2 * t), -40 - 46 * p);
        const double k = 0.6 + 0.5 * std::sin(kPi * p);
        canvas.scale(k, k);
        ink.shape(canvas, builtOnce<&heart>(), withOpacity(palette::coral, 1 - 0.8 * p), false);
        canvas.restore();
    }
}

QPainterPath sweatDrop() {
    QPainterPath p(QPointF(0, -7));
    p.quadTo(4.5, 1, 0, 4);
    p.quadTo(-4.5, 1, 0, -7);
    p.closeSubpath();
    return p;
}

void sweat(QPainter& canvas, MascotInk& ink, double t, double x) {
    // Slides down the side of the head once every 1.43 s.
    const double p = wrap(0.7 * t);
    canvas.save();
    canvas.translate(x + 30, 14 * p - 22);
    ink.shape(canvas, builtOnce<&sweatDrop>(), color(0xFFBDE8FF));
    // The highlight shares the drop's moved origin, so it slides along with it.
    ink.circle(canvas, {-1.2, -0.5}, color(0xCCFFFFFF), 1.1, false);
    canvas.restore();
}

QPainterPath frownPatch() {
    QPainterPath p;
    // Measured in mouth widths: the patch is 1.18 wide and 0.42 high, wider than the mouth it
    // covers.
    p.addEllipse(QPointF(0, 0.04), 0.59, 0.21);
    return p;
}

QPainterPath frownLine() {
    QPainterPath p(QPointF(-0.32, 0.1));
    p.quadTo(0, -0.08, 0.32, 0.1);
    return p;
}

}  // namespace

void paintEmotionFx(QPainter& canvas, MascotInk& ink, MascotEmotion emotion, bool mirrored, double t, double faceShift,
                    bool faceVisible) {
    // A time or shift that is not finite would spread into every coordinate, so it counts as 0 and
    // the effect is drawn at its starting phase.
    if (!std::isfinite(t)) t = 0;
    if (!std::isfinite(faceShift)) faceShift = 0;
    switch (emotion) {
        case MascotEmotion::excited:
            return sparkles(canvas, ink, t);
        case MascotEmotion::proud:
            return stars(canvas, ink, t);
        case MascotEmotion::grumpy:
            return anger(canvas, ink, t, faceShift);
        case MascotEmotion::sad:
            if (faceVisible) tears(canvas, ink, t, faceShift);
            return;
        case MascotEmotion::sleepy:
            return zs(canvas, t, mirrored);
        case MascotEmotion::shy:
            if (faceVisible) blush(canvas, ink, 0.75, faceShift);
            return;
        case MascotEmotion::love:
            // The hearts float above the head and need no face, so they are drawn even when the
            // blush is skipped.
            if (faceVisible) blush(canvas, ink, 0.55, faceShift);
            return hearts(canvas, ink, t);
        case MascotEmotion::scared:
            return sweat(canvas, ink, t, faceShift);
        case MascotEmotion::none:
        case MascotEmotion::happy:
        case MascotEmotion::surprised:
        case MascotEmotion::bored:
            return;
    }
}

void paintFrown(QPainter& canvas, double width) {
    // The first test turns away zero, negative and not-a-number widths, the second an infinite
    // one.
    if (!(width > 0) || !std::isfinite(width)) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // Drawn at unit width and scaled, so the shapes are built once.
    canvas.scale(width, width);
    fillSoft(canvas, builtOnce<&frownPatch>(), color(0xFFF9C2A0), 0.06);
    QPen pen(color(0xFF7A3A33), 0.075);
    pen.setCapStyle(Qt::RoundCap);
    canvas.strokePath(builtOnce<&frownLine>(), pen);
    canvas.restore();
}

}  // namespace zivo::buddy::paint

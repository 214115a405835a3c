/*
 * Draws the mascot's accessories, one painter class per item, each overriding at most one layer
 * method; the empty base methods make the other layers draw nothing. accessoryPainter picks a
 * constant painter by enumeration value. Fixed shapes and gradients come from small builder
 * functions, kept through builtOnce, while position, sway and spin are worked out from the body
 * context on each call. Painters that move the canvas do so between save and restore, so the
 * caller's transform is unchanged afterwards.
 */
#include "app/buddy/paint/accessory_painter.h"
#include "app/buddy/paint/built_once.h"
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/sparkle.h"
#include "app/buddy/paint/star_path.h"
#include "app/buddy/paint/sticky_note.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>

namespace zivo::buddy::paint {

void AccessoryPainter::paintBehind(QPainter&, MascotInk&, const BodyContext&) const {}
void AccessoryPainter::paintHeld(QPainter&, MascotInk&, const BodyContext&) const {}
void AccessoryPainter::paintGround(QPainter&, MascotInk&, const BodyContext&) const {}
void AccessoryPainter::paintNeck(QPainter&, MascotInk&, const BodyContext&) const {}
void AccessoryPainter::paintFace(QPainter&, MascotInk&, const BodyContext&) const {}

namespace {

constexpr Argb kGlint = 0xCCFFFFFF;

// A negative side means the back hand; zero and positive values both give the front hand.
QPointF heldHand(const BodyContext& body) {
    return body.heldSide < 0 ? body.backHand : body.frontHand;
}

// ---- sunglasses

QPainterPath lens() {
    return RoundedRect::uniform(QRectF(QPointF(-7, -5), QPointF(7, 6)), 5).path();
}

class Sunglasses final : public AccessoryPainter {
public:
    using AccessoryPainter::AccessoryPainter;
    void paintFace(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        // The shift moves the lenses and the bridge but not the outer temple ends: at 5 the left
        // temple spans -30 to -11 and the right one 21 to 30.
        const double f = body.faceShift;
        const QColor line = color(palette::ink);
        // The temples end near the ears whatever the face's turn.
        ink.stroke(canvas, {f - 16, -1}, {-30, 0}, line, 2);
        ink.stroke(canvas, {f + 16, -1}, {30, 0}, line, 2);
        ink.stroke(canvas, {f - 3, -1.5}, {f + 3, -1.5}, line, 2.2);
        // A lens reaches 7 to either side of its centre, so its edges lie 2.8 and 16.8 from the
        // middle of the face. That just covers the bridge ends at 3 and the temple starts at 16,
        // which is why the lenses are drawn last.
        for (const double x : {f - 9.8, f + 9.8}) {
            canvas.save();
            canvas.translate(x, 0);
            ink.shape(canvas, builtOnce<&lens>(), color(0xFF3B2F72));
            ink.stroke(canvas, {-3.5, -1.5}, {-0.5, -3.5}, color(kGlint), 1.6);
            canvas.restore();
        }
    }
};

// ---- scarf

QPainterPath scarfTail() {
    // The top edge lies on y = 0, so the tail swings about its upper end when the canvas is
    // rotated.
    QPainterPath p(QPointF(-4, 0));
    p.lineTo(4, 0);
    p.lineTo(3, 26);
    p.lineTo(-5, 26);
    p.closeSubpath();
    return p;
}
QPainterPath scarfWrap() {
    return RoundedRect::uniform(QRectF(QPointF(-18, -82), QPointF(18, -71)), 5.5).path();
}

class Scarf final : public AccessoryPainter {
public:
    using AccessoryPainter::AccessoryPainter;
    void paintNeck(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        const double w = body.pose.wind;
        const QColor stripe = color(palette::violet);
        // The loose end hangs slightly back when calm, streams and flaps in
        // the wind.
        canvas.save();
        canvas.translate(-9, -75);
        // A positive angle swings the hanging tail towards -x. Without wind it rests at 0.15 rad;
        // at wind 1 it flaps between 1.03 and 1.27 rad, because the flap grows with the wind.
        rotate(canvas, 0.15 + w + 0.12 * w * std::sin(2 * body.pose.windPhase));
        ink.shape(canvas, builtOnce<&scarfTail>(), color(palette::teal));
        ink.stroke(canvas, {-4, 9}, {3.8, 9}, stripe, 2.2);
        ink.stroke(canvas, {-4.4, 17}, {3.4, 17}, stripe, 2.2);
        canvas.restore();
        // Drawn after the tail to cover its upper end, which starts at y = -75 inside the wrap's
        // -82 to -71.
        ink.shape(canvas, builtOnce<&scarfWrap>(), color(palette::teal));
        ink.stroke(canvas, {-8, -81}, {-8, -72}, stripe, 2.2);
        ink.stroke(canvas, {4, -81}, {4, -72}, stripe, 2.2);
    }
};

// ---- umbrella

QPainterPath canopy() {
    // The dome runs from the left edge over the top at -33 to the right edge, then four scallops
    // of width 18 lead back. Their control points at -6 lift the middle of each scallop by 3.
    QPainterPath p(QPointF(-36, 0));
    p.quadTo(-35, -31, 0, -33);
    p.quadTo(35, -31, 36, 0);
    p.quadTo(27, -6, 18, 0);
    p.quadTo(9, -6, 0, 0);
    p.quadTo(-9, -6, -18, 0);
    p.quadTo(-27, -6, -36, 0);
    p.closeSubpath();
    return p;
}
// The ribs end at -18, 0 and 18, where the canopy's scallops meet; change the two shapes together.
QPainterPath canopyRibs() {
    QPainterPath p(QPointF(0, -33));
    p.quadTo(-12, -20, -18, 0);
    p.moveTo(0, -33);
    p.quadTo(12, -20, 18, 0);
    p.moveTo(0, -33);
    p.lineTo(0, 0);
    return p;
}
QBrush canopyShader() {
    // Spans the canopy's full width in the canopy's own frame, so the colours sway along with it.
    QLinearGradient g(-36, 0, 36, 0);
    g.setColorAt(0, color(palette::violet));
    g.setColorAt(0.5, color(palette::blue));
    g.setColorAt(1, color(palette::teal));
    return QBrush(g);
}
QPainterPath hook() {
    QPainterPath p(QPointF(0, 0));
    p.lineTo(0, 9);
    p.quadTo(0, 14, -4.5, 14);
    p.quadTo(-8, 14, -8, 10);
    return p;
}

class Umbrella final : public AccessoryPainter {
public:
    using AccessoryPainter::AccessoryPainter;
    void paintHeld(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        const QPointF h = heldHand(body);
        // The shaft stands straight up from the hand whatever the arm's angle; the sway further
        // down turns the canopy alone.
        const QPointF top = h + QPointF(0, -body.umbrellaLength);
        ink.outlinedStroke(canvas, h, top, color(palette::ink), 2.2);
        canvas.save();
        canvas.translate(h);
        ink.strokePath(canvas, builtOnce<&hook>(), color(palette::ink), 3.4);
        canvas.restore();
        // A slow sway, tipped back by the wind.
        canvas.save();
        canvas.translate(top + QPointF(0, 2));
        // Without wind the canopy rocks by 0.05 rad either way; at wind 1 it rocks between -0.17
        // and -0.07. The pivot lies 2 below the shaft's top, so the canopy stays seated on the
        // shaft.
        rotate(canvas, 0.05 * std::sin(2.2 * body.time) - 0.12 * body.pose.wind);
        ink.shaderShape(canvas, builtOnce<&canopy>(), builtOnce<&canopyShader>());
        ink.strokePath(canvas, builtOnce<&canopyRibs>(), color(0x55FFFFFF), 1.4);
        ink.circle(canvas, {0, -34}, color(palette::ink), 2.4, false);
        canvas.restore();
    }
};

// ---- balloon

QPainterPath knot() {
    // The tip at 17 reaches into the balloon, whose lowest point is 18; the body is painted
    // afterwards and covers it.
    QPainterPath p(QPointF(0, 17));
    p.lineTo(3, 22);
    p.lineTo(-3, 22);
    p.closeSubpath();
    return p;
}
QPainterPath balloonBody() {
    QPainterPath p;
    p.addEllipse(QRectF(QPointF(-15, -18), QPointF(15, 18)));
    return p;
}
QBrush balloonShader() {
    // The light centre sits up and to the left, close to the highlight ellipse centred on (-6.5,
    // -7.5); move them together.
    QRadialGradient g(QPointF(-5, -7), 22);
    g.setColorAt(0, color(0xFFB4A4FF));
    g.setColorAt(1, color(palette::violet));
    return QBrush(g);
}
QPainterPath balloonHighlight() {
    QPainterPath p;
    p.addEllipse(QRectF(QPointF(-9, -12), QPointF(-4, -3)));
    return p;
}

class Balloon final : public AccessoryPainter {
public:
    using AccessoryPainter::AccessoryPainter;
    void paintBehind(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        const double t = body.time, w = body.pose.wind;
        const QPointF hand = body.backHand;
        // The balloon floats about 88 above the back hand and 18 towards -x, bobbing a little.
        // Wind at 1 pushes it 16 further, to between -30 and -38.
        const QPointF b = hand + QPointF(-18 - 16 * w + 4 * std::sin(1.7 * t), 3 * std::cos(1.3 * t) - 88);
        // The string rippling up to the knot.
        const QPointF end = b + QPointF(0, 20);
        QPointF from = hand;
        for (int k = 1; k <= 4; ++k) {
            QPointF p = lerp(hand, end, k / 4.0);
            // The three inner points sway sideways, each with its own phase, so a ripple runs
            // along the string. The fourth stays put so that the string still meets the knot,
            // which spans 17 to 22 below the centre.
            if (k < 4) p.rx() += 2.5 * std::sin(1.3 * k + 3 * t);
            ink.stroke(canvas, from, p, color(palette::ink), 1.3);
            from = p;
        }
        canvas.save();
        canvas.translate(b);
        rotate(canvas, 0.08 * std::sin(1.7 * t));
        ink.shape(canvas, builtOnce<&knot>(), color(palette::violet));
        ink.shaderShape(canvas, builtOnce<&balloonBody>(), builtOnce<&balloonShader>());
        ink.shape(canvas, builtOnce<&balloonHighlight>(), color(0xBFFFFFFF), false);
        canvas.restore();
    }
};

// ---- magic wand

QPainterPath wandStar() {
    return starPath(7.5, 3.2);
}

class Wand final : public AccessoryPainter {
public:
    using AccessoryPainter::AccessoryPainter;
    void paintHeld(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        const double t = body.time;
        const QPointF h = heldHand(body);
        // The angle is measured from straight down: 0 gives the direction (0, 1), and a quarter
        // turn gives (1, 0). The stick runs from 4 behind the hand to 22 beyond it.
        const double a = body.holdAngle();
        // Along the holding forearm.
        const QPointF d(std::sin(a), std::cos(a));
        const QPointF tip = h + 22 * d;
        ink.outlinedStroke(canvas, h - 4 * d, tip, color(palette::ink), 2.4);
        ink.stroke(canvas, tip - 4 * d, tip, color(palette::white), 2.4);
        canvas.save();
        canvas.translate(tip);
        // The star spins with time alone, whatever the arm does.
        rotate(canvas, 1.5 * t);
        ink.shape(canvas, builtOnce<&wandStar>(), color(palette::gold));
        canvas.restore();
        // Each sparkle blinks on for half of a 2.6 s cycle, out of step.
        for (int i = 0; i < 3; ++i) {
            // The sparkles sit 13 from the tip at 0, 2.3 and 4.6 rad. They are placed after the
            // star's restore, so they do not spin with it. The negative half of the sine is cut to
            // size 0, and the peak is 1.1.
            canvas.save();
            canvas.translate(tip + 13 * QPointF(std::cos(2.3 * i), std::sin(2.3 * i)));
            paintSparkle(canvas, ink, color(i % 2 == 0 ? palette::gold : palette::teal),
                         std::max(0.0, std::sin(2.4 * t + 2.1 * i)) * 1.1);
            canvas.restore();
        }
    }
};

// ---- football

QPainterPath ballClip() {
    QPainterPath p;
    p.addEllipse(QPointF(0, 0), 8, 8);
    return p;
}
// Five discs centred 9 from the middle with radius 3.2 reach from 5.8 to 12.2, beyond the ball's
// radius of 8; paintGround clips them to the ball. The quarter turn taken off the angle puts the
// first disc at the top.
QPainterPath ballPatches() {
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    for (int k = 0; k < 5; ++k) {
        const double a = 2 * std::numbers::pi * k / 5 - std::numbers::pi / 2;
        p.addEllipse(QPointF(9 * std::cos(a), 9 * std::sin(a)), 3.2, 3.2);
    }
    return p;
}
QPainterPath pentagon() {
    QPainterPath p;
    for (int k = 0; k < 5; ++k) {
        // The same angles as in ballPatches, so each corner points at a patch.
        const double a = 2 * std::numbers::pi * k / 5 - std::numbers::pi / 2;
        const QPointF corner(3.4 * std::cos(a), 3.4 * std::sin(a));
        if (k == 0)
            p.moveTo(corner);
        else
            p.lineTo(corner);
    }
    p.closeSubpath();
    return p;
}

class Football final : public AccessoryPainter {
public:
    using AccessoryPainter::AccessoryPainter;
    void paintGround(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        const Pose& pose = body.pose;
        // With a radius of 8, a centre at y = -8 rests the ball on the ground line at 0.
        double x = 27, y = -8, turn = 0;
        if (pose.running) {
            // Dribbled ahead, bouncing and rolling.
            const double g = pose.stridePhase;
            // The ball moves between 27 and 33 ahead and its centre between -8 and -12. The
            // absolute value turns each swing into a hop, four per full turn of the stride phase,
            // so the ball does not sink below the ground.
            x = 30 + 3 * std::sin(g);
            y = -8 - 4 * std::abs(std::sin(2 * g));
            turn = 1.4 * g;
        } else if (pose.sign > 0 || pose.feetOut > 0.5) {
            // When not running, a positive sign or feet spread beyond 0.5 puts the ball on the
            // other side of the figure.
            x = -27;
            turn = 0.3;
        }
        const QPainterPath& ball = builtOnce<&ballClip>();
        canvas.save();
        // On the ground even when the figure hops.
        canvas.translate(x, y - pose.bodyY);
        rotate(canvas, turn);
        ink.circle(canvas, {0, 0}, color(palette::white), 8);
        canvas.save();
        // Intersecting narrows a clip the caller may have set instead of replacing it. The inner
        // save and restore limit it to the patches, so the pentagon and outline are drawn without
        // it.
        canvas.setClipPath(ball, Qt::IntersectClip);
        ink.shape(canvas, builtOnce<&ballPatches>(), color(palette::ink), false);
        canvas.restore();
        ink.shape(canvas, builtOnce<&pentagon>(), color(palette::ink), false);
        ink.outlinePath(canvas, ball, 2);
        canvas.restore();
    }
};

// ---- sticky pad

class StickyPad final : public AccessoryPainter {
public:
    using AccessoryPainter::AccessoryPainter;
    void paintHeld(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        canvas.save();
        canvas.translate(heldHand(body) + QPointF(0, 4));
        // The pad tilts against the arm by 0.3 of its angle: 0.15 rad at angle 0, level at 0.5 and
        // -0.15 at 1.
        rotate(canvas, 0.15 - 0.3 * body.holdAngle());
        paintStickyNote(canvas, ink, 13);
        canvas.restore();
    }
};

// Gives "no accessory" a real painter, so callers get a reference and need no null check.
class NoAccessory final : public AccessoryPainter {
public:
    using AccessoryPainter::AccessoryPainter;
};

// The arguments are held and heldInBack; held is true for the painters that override paintHeld.
// These constants have static storage, so the table below can keep their addresses.
constexpr NoAccessory kNone(false, false);
constexpr Sunglasses kSunglasses(false, false);
constexpr Scarf kScarf(false, false);
constexpr Umbrella kUmbrella(true, false);
// Its string is tied to the back hand, but the hand stays free.
constexpr Balloon kBalloon(false, false);
constexpr Wand kWand(true, false);
constexpr Football kFootball(false, false);
constexpr StickyPad kStickyPad(true, true);

// In the order of the enumeration.
constexpr std::array<const AccessoryPainter*, 8> kAccessories{&kNone,    &kSunglasses, &kScarf,    &kUmbrella,
                                                              &kBalloon, &kWand,       &kFootball, &kStickyPad};
// Checks the count, not the order: two swapped entries would still compile and draw each other's
// item.
static_assert(kAccessories.size() == kAllMascotAccessories.size());

}  // namespace

const AccessoryPainter& accessoryPainter(MascotAccessory accessory) {
    // A negative value becomes a very large index, so the single bound below sends it to kNone as
    // well.
    const auto index = std::size_t(accessory);
    return index < kAccessories.size() ? *kAccessories[index] : kNone;
}

}  // namespace zivo::buddy::paint

/*
 * Draws the eyes, brows and mouth of the vector face from the pose's face fields. The entry points
 * pick a shape by enum value and pass it to small helpers, which use outlines built once where the
 * shape is fixed and work out the rest from blink, gaze and openness. `side` runs through the eye
 * and brow code as a sign, so one set of numbers serves both halves of the face. Filled mouths are
 * layered as dark fill, clipped tongue and teeth, then outline.
 */
#include "app/buddy/paint/face_features.h"

#include "app/buddy/paint/built_once.h"
#include "app/buddy/paint/palette.h"

#include <QPainter>

#include <algorithm>

namespace zivo::buddy::paint {
namespace {

constexpr double kClosedBelow = 0.22;  // an open eye with less openness left is drawn shut

double clamp(double v, double lo, double hi) {
    return v >= lo ? std::min(v, hi) : lo;
}  // NaN gives lo

// A plain filled oval, for features with no outline.
void fillOval(QPainter& canvas, const QRectF& rect, Argb argb) {
    // Leaves the pen off and the brush set on the canvas, since nothing is saved here. `grin`
    // relies on that to draw the teeth without an edge.
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(color(argb));
    canvas.drawEllipse(rect);
}

QRectF centred(QPointF centre, double width, double height) {
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

QPainterPath happyArc() {
    // With y pointing down this arches upwards. `paintEye` flips the same path to get the sagging
    // line of a closed eye.
    QPainterPath p(QPointF(-4.6, 1.8));
    p.quadTo(0, -5, 4.6, 1.8);
    return p;
}
QPainterPath squeezeChevron() {
    // The tip points to +x, so the caller mirrors it for the front eye.
    QPainterPath p(QPointF(-3.5, -3.6));
    p.lineTo(3.2, 0);
    p.lineTo(-3.5, 3.6);
    return p;
}
QPainterPath smileCurve() {
    QPainterPath p(QPointF(-6, -1));
    p.quadTo(0, 5.5, 6, -1);
    return p;
}
QPainterPath grinShape() {
    QPainterPath p(QPointF(-7.5, -2));
    p.quadTo(0, -0.5, 7.5, -2);
    p.quadTo(6.8, 9, 0, 9.5);
    p.quadTo(-6.8, 9, -7.5, -2);
    p.closeSubpath();
    return p;
}
QPainterPath smirkCurve() {
    QPainterPath p(QPointF(-5.5, 1.5));
    p.quadTo(1, 4.5, 6.5, -2);
    // A second, separate stroke that puts a small crease at the raised corner of the mouth.
    p.moveTo(5.2, -3.6);
    p.lineTo(7.6, -0.9);
    return p;
}
QPainterPath poutCurve() {
    QPainterPath p(QPointF(-4.5, 3));
    p.quadTo(0, -0.8, 4.5, 3);
    return p;
}

void openEye(QPainter& canvas, MascotInk& ink, const Pose& pose, const CharacterLook& look, double x, int side,
             bool cross) {
    const QColor line = color(palette::ink);
    // A blink of 0.5 halves the eye's height to 5.8 and draws the highlights in towards its
    // centre. At 0.8 the openness is 0.2, below the limit, and the eye becomes a flat line.
    const double r = clamp(1 - pose.blink, 0, 1);
    const bool open = r >= kClosedBelow;
    if (open) {
        const double c = x + 1.4 * pose.gazeX, y = pose.gazeY + 1;
        fillOval(canvas, centred({c, y}, 9, 11.6 * r), palette::ink);
        ink.circle(canvas, {c + 1.6, y - 2.4 * r}, color(palette::white), 2.1, false);
        ink.circle(canvas, {c - 1.7, y + 2.7 * r}, color(palette::white), 0.95, false);
    } else {
        ink.stroke(canvas, {x - 4, 2}, {x + 4, 2}, line, 2.2);
    }
    if (cross) {
        // The upper half under a lid slanting down towards the nose.
        canvas.setPen(Qt::NoPen);
        // The lid is a patch of skin colour painted over the finished eye, so it has to come after
        // the eye and before the lid's line. It reaches 6 to either side, enough for an eye 4.5 in
        // half width that a `gazeX` of 1 has moved by 1.4.
        canvas.setBrush(color(look.skin));
        canvas.drawRect(QRectF(QPointF(x - 6, -6.5), QPointF(x + 6, 0)));
        // `side` swaps the slant: the end nearer the nose is at 0.6 and the outer end at -0.6 for
        // both eyes.
        ink.stroke(canvas, {x - 5, 0.6 * side}, {x + 5, -0.6 * side}, line, 2.2);
    } else if (look.isGirl && open) {
        // The lashes fan outwards from the outer edge, and are left out on a shut eye and under a
        // cross lid.
        ink.stroke(canvas, {x + 3.6 * side, -2.8}, {x + 6.4 * side, -5}, line, 1.7);
        ink.stroke(canvas, {x + 4.4 * side, -0.4}, {x + 7.2 * side, -1.4}, line, 1.7);
    }
}

void arcEye(QPainter& canvas, MascotInk& ink, QPointF at, double sx, double sy, const QPainterPath& path,
            double width) {
    canvas.save();
    canvas.translate(at);
    canvas.scale(sx, sy);
    ink.outlinePath(canvas, path, width);
    canvas.restore();
}

// Heights of a brow's ends relative to its resting line, with y down, so a negative value is
// higher. `inner` is the end by the nose.
struct BrowEnds {
    double inner, outer;
};

BrowEnds browEnds(Brows brows, int side) {
    switch (brows) {
        case Brows::normal:
            return {-0.2, 0.8};
        case Brows::raised:
            return {-2.4, -1.6};
        case Brows::mischief:
            // The one setting that differs between the sides: the back brow goes up while the
            // front one comes down.
            return side < 0 ? BrowEnds{-1.2, -3.6} : BrowEnds{1.8, -0.6};
        case Brows::cross:
            return {2.4, -1.2};
        case Brows::worried:
            return {-2.8, 0.8};
    }
    return {-0.2, 0.8};
}

void grin(QPainter& canvas, MascotInk& ink, double k, double mouthOpen) {
    const QPainterPath& shape = builtOnce<&grinShape>();
    canvas.save();
    // The height follows `mouthOpen` within limits, so the mouth neither collapses to nothing nor
    // runs over the chin. A laugh (`k` 1.2) at openness 1 is 1.2 times as wide and as high; at 1.4
    // the height would be 1.68 and stops at 1.5.
    canvas.scale(k, clamp(mouthOpen * k, 0.2, 1.5));
    ink.shape(canvas, shape, color(palette::mouth), false);
    canvas.save();
    // The tongue and teeth are simple shapes larger than the mouth allows, and the clip trims
    // them. Intersecting keeps a clip the caller has set. The restore below lifts it before the
    // outline, which would otherwise lose its outer half.
    canvas.setClipPath(shape, Qt::IntersectClip);
    fillOval(canvas, QRectF(QPointF(-4, 4.5), QPointF(5.5, 11)), palette::tongue);
    canvas.setBrush(color(palette::white));
    canvas.drawRect(QRectF(QPointF(-6, -3), QPointF(6, 1.6)));
    canvas.restore();
    ink.outlinePath(canvas, shape, 2.2);
    canvas.restore();
}

void shout(QPainter& canvas, MascotInk& ink, double mouthOpen) {
    // At openness 1 the box runs from y -3 to 9, and the tongue hangs on its lower edge, so it
    // drops as the mouth opens.
    const double v = clamp(mouthOpen, 0.3, 1.2);
    const QRectF box = centred({0, 3}, 11, 12 * v);
    // Corner radii of half the width and half the height.
    const QPainterPath shape = RoundedRect::elliptical(box, box.width() / 2, box.height() / 2).path();
    ink.shape(canvas, shape, color(palette::mouth), false);
    canvas.save();
    canvas.setClipPath(shape, Qt::IntersectClip);
    fillOval(canvas, QRectF(QPointF(-4, box.bottom() - 4.5), QPointF(4, box.bottom() + 2)), palette::tongue);
    canvas.restore();
    ink.outlinePath(canvas, shape, 2.2);
}

}  // namespace

void paintEye(QPainter& canvas, MascotInk& ink, const Pose& pose, const CharacterLook& look, double x, int side) {
    Eyes eyes = pose.eyes;
    // A wink shuts the back eye only.
    if (eyes == Eyes::wink) eyes = side < 0 ? Eyes::happy : Eyes::open;
    switch (eyes) {
        case Eyes::open:
        case Eyes::cross:
            return openEye(canvas, ink, pose, look, x, side, eyes == Eyes::cross);
        case Eyes::happy:
            return arcEye(canvas, ink, {x, 1}, 1, 1, builtOnce<&happyArc>(), 2.6);
        case Eyes::closed:
            return arcEye(canvas, ink, {x, 2}, 1, -1, builtOnce<&happyArc>(), 2.4);
        case Eyes::squeeze:
            // The two chevrons point at each other.
            return arcEye(canvas, ink, {x, 1}, -side, 1, builtOnce<&squeezeChevron>(), 2.5);
        case Eyes::wide: {
            // A wide eye follows the sideways gaze with its pupil while the white stays still;
            // blink and vertical gaze have no effect on it.
            const double c = x + 1.5 * pose.gazeX;
            ink.oval(canvas, centred({x, 1}, 11.5, 13.5), color(palette::white));
            ink.circle(canvas, {c, 1.8}, color(palette::ink), 3.2, false);
            ink.circle(canvas, {c + 1, 0.6}, color(palette::white), 1.1, false);
            return;
        }
        // Already replaced by open or happy above, and listed so that the switch names every
        // value.
        case Eyes::wink:
            return;
    }
}

void paintBrows(QPainter& canvas, MascotInk& ink, const Pose& pose, const CharacterLook& look, double f) {
    const QColor brow = color(look.isGirl ? 0xFF4A1F14 : look.hair);
    for (const int s : {-1, 1}) {
        const BrowEnds e = browEnds(pose.brows, s);
        // A normal brow at rest runs from y -10.2 by the nose to -9.2 outside. A cross one runs
        // from -7.6 to -11.2, which slants it down to the nose.
        ink.stroke(canvas, {f + 6.7 * s, e.inner - 10 - pose.browLift}, {f + 14.3 * s, e.outer - 10 - pose.browLift},
                   brow, 2.7);
    }
}

// Openness matters to the grin, laugh, o and shout. The line mouths ignore it, so a leftover value
// in the pose does them no harm.
void paintMouth(QPainter& canvas, MascotInk& ink, const Pose& pose) {
    switch (pose.mouth) {
        case Mouth::smile:
            return ink.outlinePath(canvas, builtOnce<&smileCurve>(), 2.5);
        case Mouth::grin:
            return grin(canvas, ink, 1, pose.mouthOpen);
        case Mouth::laugh:
            return grin(canvas, ink, 1.2, pose.mouthOpen);
        case Mouth::smirk:
            return ink.outlinePath(canvas, builtOnce<&smirkCurve>(), 2.5);
        case Mouth::o:
            return ink.oval(canvas, centred({0, 2}, 5.6, 7 * clamp(pose.mouthOpen, 0.3, 1.2)), color(palette::mouth));
        case Mouth::pout:
            return ink.outlinePath(canvas, builtOnce<&poutCurve>(), 2.5);
        case Mouth::shout:
            return shout(canvas, ink, pose.mouthOpen);
    }
}

}  // namespace zivo::buddy::paint

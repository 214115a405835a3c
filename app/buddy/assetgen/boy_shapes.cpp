/*
 * Draws the boy piece by piece as vector paths in design units, y down. The head, torso and foot
 * take a yaw and narrow or shift their shapes to suit it, while the arm and leg pieces look the
 * same from every side and hang down +y from a joint at the origin. A typical piece is filled,
 * shaded inside its own clip and outlined last, so the line covers the edges of the fill. On the
 * head, feature() decides where eyes, mouth, cheeks, nose and ears land and whether they show at
 * all. Later shapes cover earlier ones, so the order of the calls matters.
 */
#include "app/buddy/assetgen/boy_shapes.h"

#include "app/buddy/assetgen/boy_body.h"
#include "app/buddy/assetgen/boy_palette.h"
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/soft_fill.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zivo::buddy::assetgen::boy_shapes {
namespace {

using paint::color;
using paint::MascotInk;
namespace bp = boy_palette;
namespace pal = paint::palette;

constexpr double kPi = 3.14159265358979323846;

// The light comes from the upper left: each shape darkens softly along the
// rim this far from it.
constexpr QPointF kLight{-2.2, -1.4};

QPainterPath ellipse(QPointF centre, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

// The round ends are centred on `from` and `to` and reach one radius past them: radius 3.5 from 0
// to 13.5 covers -3.5 to 17. Two limb pieces that share a joint therefore overlap there and leave
// no gap when it bends.
QPainterPath capsule(double radius, double from, double to) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(-radius, from - radius), QPointF(radius, to + radius)), radius, radius);
    return path;
}

// A sleeve or a trouser leg over the top of a limb: a round cap of
// `topHalf` over the joint, straight sides down to `bottomHalf` at `length`.
QPainterPath cuff(double topHalf, double capHeight, double bottomHalf, double length) {
    QPainterPath path;
    path.moveTo(-topHalf, 0);
    path.quadTo(QPointF(-topHalf, -capHeight), QPointF(0, -capHeight));
    path.quadTo(QPointF(topHalf, -capHeight), QPointF(topHalf, 0));
    path.lineTo(bottomHalf, length);
    path.lineTo(-bottomHalf, length);
    path.closeSubpath();
    return path;
}

// Fills the shape with a soft shade on the side away from the light; no outline.
void fillShaded(QPainter& canvas, MascotInk& ink, const QPainterPath& path, Argb fill, Argb shade,
                QPointF light = kLight, double sigma = 1.1) {
    ink.shape(canvas, path, color(fill), false);
    canvas.save();
    canvas.setClipPath(path, Qt::IntersectClip);
    // Taking away a copy moved up and left leaves a crescent along the lower right rim, 2.2 wide
    // at most sideways with the default light. Its soft edge would spill past the shape without
    // the clip.
    paint::fillSoft(canvas, path.subtracted(path.translated(light)), color(shade), sigma);
    canvas.restore();
}

// The outline comes after the shade, which would otherwise darken the inner half of the line.
void part(QPainter& canvas, MascotInk& ink, const QPainterPath& path, Argb fill, Argb shade) {
    fillShaded(canvas, ink, path, fill, shade);
    ink.outlinePath(canvas, path);
}

// --- the head -------------------------------------------------------------

constexpr QPointF kHeadCentre{0, -119};
constexpr double kHeadRx = 25;
constexpr double kHeadRy = 23.5;
constexpr double kEyeY = -111.85;
constexpr double kMouthY = -102.6;
// Features sit on a smaller round than the head's outline, so a profile keeps
// its eye inside the face.
constexpr double kFeatureRadius = 14.43;
// Azimuths are in radians. In the front view the eyes land at 14.43 * sin(0.62) = 8.4 on either
// side of the middle.
constexpr double kEyeAzimuth = 0.62;
// Slightly off centre: 14.43 * sin(0.04) = 0.58, which is the x of kFrontHead. Changing it moves
// the mouth away from the head point.
constexpr double kMouthAzimuth = 0.04;

// Where a feature at azimuth `a` (0 the middle of the face, towards side 1
// positive) lands, and how much of it faces the viewer.
struct Seen {
    double x;
    double facing;
};

// Turning the head adds yaw to the azimuth. At yaw pi/2 the eye of side 0 sits at x = 11.7 with
// facing 0.58, while side 1's eye has the same x but facing -0.58, so callers must test `facing`
// and not x to drop the hidden one.
Seen feature(double yaw, double azimuth, double radius = kFeatureRadius) {
    return {radius * std::sin(azimuth + yaw), std::cos(azimuth + yaw)};
}

// How far down the hair reaches at a point of the head's surface: low at the
// nape, above the ears at the sides, a fringe of soft points on the forehead.
double hairline(double azimuth) {
    // Smaller y is higher. The sides give -113.4, the middle of the forehead -113.4 - 11.6 + 3.2 =
    // -121.8, and the nape -113.4 + 12.4 = -101. The strands fade with the square of `front`, so
    // the points stay on the forehead.
    const double front = std::max(std::cos(azimuth), 0.0);
    const double back = std::max(-std::cos(azimuth), 0.0);
    const double strands = std::pow(1 - std::abs(std::sin(3.3 * azimuth)), 1.5);
    return -113.4 - 11.6 * front + 12.4 * back + 3.2 * strands * front * front;
}

QPainterPath hairShape(double yaw, double tuft) {
    QPainterPath cut;
    cut.moveTo(-32, -170);
    // Traces the lower edge of the hair column by column, undoing feature(): the asin gives the
    // angle as seen, and taking off yaw gives the place on the head. At yaw pi the middle column
    // reads the nape and the hair comes down to -101. The clamp keeps asin in its domain for
    // columns beyond 26.
    for (double x = -32; x <= 32.001; x += 0.25) {
        const double azimuth = std::asin(std::clamp(x / 26.0, -1.0, 1.0)) - yaw;
        cut.lineTo(x, hairline(azimuth));
    }
    cut.lineTo(32, -170);
    cut.closeSubpath();
    // The cap is a little larger than the face ellipse, 26.6 by 25.6 against 25 by 23.5, so the
    // hair stands out from the skull. The cut then removes what lies below the hairline.
    const QPainterPath cap = ellipse({0, -120.6}, 26.6, 25.6).intersected(cut);
    if (tuft <= 0) return cap;
    // A lock at the back of the crown that flips up as he runs.
    const double back = std::sin(yaw) >= 0 ? -1 : 1;
    // Multiplying each x offset by `back` mirrors the lock when he faces -x. Both its ends lie
    // inside the cap, so the union joins them without a gap.
    const double bx = 7 * back;
    QPainterPath lock(QPointF(bx - 4 * back, -143.2));
    lock.cubicTo(QPointF(bx - 2 * back, -146 - 0.6 * tuft), QPointF(bx + 2 * back, -146 - tuft),
                 QPointF(bx + 6 * back, -146.4 - tuft));
    lock.cubicTo(QPointF(bx + 4 * back, -145 - 0.4 * tuft), QPointF(bx + 4 * back, -143.5),
                 QPointF(bx + 3 * back, -141));
    lock.closeSubpath();
    return cap.united(lock);
}

// `inward` is 1 or -1 and moves the darker inner ear towards the middle of the face.
void ear(QPainter& canvas, MascotInk& ink, double x, double inward, Argb skin) {
    ink.shape(canvas, ellipse({x, -111}, 3.5, 5.2), color(skin));
    ink.shape(canvas, ellipse({x + 0.7 * inward, -111}, 1.5, 2.9), color(bp::skinShade), false);
}

// The eyes rise a little as the head turns, to sit level with the head point
// in profile, where the profile glasses go.
double eyeY(double yaw) {
    // In full profile this gives -111.85 - 1.33 = -113.18, the y of kFrontHead.
    return kEyeY - 1.33 * std::abs(std::sin(yaw));
}

// The width shrinks with the turn but never below 0.6 of the full eye: in profile facing is 0.58,
// so the half-width is 3.35 * 0.6 = 2.0 and not less.
void openEye(QPainter& canvas, MascotInk& ink, Seen eye, double y) {
    const double k = std::max(eye.facing, 0.6);
    ink.shape(canvas, ellipse({eye.x, y}, 3.35 * k, 4.3), color(pal::ink), false);
    // Seen from the side the shine moves up, clear of the eye's middle where the profile glasses sit.
    const double side = 1 - eye.facing;
    ink.circle(canvas, {eye.x - 1.0 * k, y - 1.55 - 0.9 * side}, color(pal::white), 1.3 - 0.35 * side, false);
    ink.circle(canvas, {eye.x + 1.1 * k, y + 1.5 + 0.6 * side}, color(pal::white), 0.6, false);
}

// A closed eye: an arch (happy) or a downward curve.
void closedEye(QPainter& canvas, MascotInk& ink, Seen eye, double lift, double width = 1.9) {
    const double k = std::max(eye.facing, 0.45);
    QPainterPath arc(QPointF(eye.x - 3.5 * k, kEyeY + 1.2));
    // A quadratic curve passes halfway to its control point, so a lift of 4.4 raises the middle by
    // 2.2 above the ends. A negative lift would turn the arch over.
    arc.quadTo(QPointF(eye.x, kEyeY + 1.2 - lift), QPointF(eye.x + 3.5 * k, kEyeY + 1.2));
    ink.outlinePath(canvas, arc, width);
}

void wideEye(QPainter& canvas, MascotInk& ink, Seen eye) {
    const double k = std::max(eye.facing, 0.45);
    ink.shape(canvas, ellipse({eye.x, kEyeY - 0.4}, 4.1 * k, 4.9), color(bp::eyeWhite));
    ink.shape(canvas, ellipse({eye.x, kEyeY}, 2.2 * k, 2.5), color(pal::ink), false);
    ink.circle(canvas, {eye.x - 0.7 * k, kEyeY - 0.9}, color(pal::white), 0.8, false);
}

// A positive `raise` moves the brow up. A positive `tilt` lowers its end towards -x and raises the
// other; this is in screen terms and isn't mirrored between the two sides.
void brow(QPainter& canvas, MascotInk& ink, Seen eye, double raise, double tilt) {
    const double k = std::max(eye.facing, 0.45);
    const double y = -118.9 - raise;
    QPainterPath arc(QPointF(eye.x - 2.9 * k, y + 0.6 + tilt));
    arc.quadTo(QPointF(eye.x, y - 1.6), QPointF(eye.x + 2.9 * k, y + 0.6 - tilt));
    ink.strokePath(canvas, arc, color(bp::hair), 1.5);
}

void mouth(QPainter& canvas, MascotInk& ink, double yaw, BoyExpression expression) {
    const Seen at = feature(yaw, kMouthAzimuth);
    // In full profile facing is about -0.04, so no mouth is drawn there, nor from the back.
    if (at.facing < 0.1) return;
    const double k = std::max(at.facing, 0.4);
    const double x = at.x;
    const double y = kMouthY;
    switch (expression) {
        case BoyExpression::plain: {
            QPainterPath smile(QPointF(x - 3.2 * k, y - 0.9));
            smile.quadTo(QPointF(x, y + 1.9), QPointF(x + 3.2 * k, y - 0.9));
            ink.outlinePath(canvas, smile, 1.5);
            return;
        }
        case BoyExpression::happy:
        case BoyExpression::wink: {
            QPainterPath open(QPointF(x - 4.4 * k, y - 1.9));
            open.lineTo(x + 4.4 * k, y - 1.9);
            open.cubicTo(QPointF(x + 4.2 * k, y + 0.9), QPointF(x + 2 * k, y + 1.7), QPointF(x, y + 1.7));
            open.cubicTo(QPointF(x - 2 * k, y + 1.7), QPointF(x - 4.2 * k, y + 0.9), QPointF(x - 4.4 * k, y - 1.9));
            open.closeSubpath();
            ink.shape(canvas, open, color(pal::mouth), false);
            canvas.save();
            // The tongue's centre lies below the open mouth, so the clip leaves only its top: from
            // y + 0.2 down to the lower lip at y + 1.7. Outlining after the clip is lifted keeps
            // the lip line at full width over the tongue's edge.
            canvas.setClipPath(open, Qt::IntersectClip);
            ink.circle(canvas, {x + 0.6 * k, y + 2.6}, color(pal::tongue), 2.4, false);
            canvas.restore();
            ink.outlinePath(canvas, open, 1.6);
            return;
        }
        case BoyExpression::laugh: {
            QPainterPath open(QPointF(x - 6 * k, y - 2.6));
            open.quadTo(QPointF(x, y - 3.6), QPointF(x + 6 * k, y - 2.6));
            open.cubicTo(QPointF(x + 5.6 * k, y + 3.6), QPointF(x + 2.4 * k, y + 4.6), QPointF(x, y + 4.6));
            open.cubicTo(QPointF(x - 2.4 * k, y + 4.6), QPointF(x - 5.6 * k, y + 3.6), QPointF(x - 6 * k, y - 2.6));
            open.closeSubpath();
            ink.shape(canvas, open, color(pal::mouth), false);
            canvas.save();
            canvas.setClipPath(open, Qt::IntersectClip);
            ink.circle(canvas, {x, y + 5.4}, color(pal::tongue), 3.8, false);
            canvas.restore();
            ink.outlinePath(canvas, open, 1.6);
            return;
        }
        case BoyExpression::surprised:
            ink.shape(canvas, ellipse({x, y + 0.6}, 2.3 * k, 2.9), color(pal::mouth));
            return;
        case BoyExpression::cheeky: {
            QPainterPath smirk(QPointF(x - 3.6 * k, y - 0.2));
            smirk.quadTo(QPointF(x + 0.5 * k, y + 1.6), QPointF(x + 4.2 * k, y - 1.8));
            QPainterPath tongue;
            tongue.addRoundedRect(QRectF(x + 0.2 * k, y + 0.1, 3.2 * k, 3.6), 1.6, 1.6);
            ink.shape(canvas, tongue, color(pal::tongue));
            // The smirk goes over the top edge of the tongue, so the tongue seems to come out from
            // under the lip.
            ink.outlinePath(canvas, smirk, 1.6);
            return;
        }
    }
}

// Cheeks sit on a wider round than the eyes and thin out as they turn: from the front each is at x
// = 13.3 with a half-width of 3.1 * 0.56 = 1.7. From the back both fail the facing test.
void blush(QPainter& canvas, MascotInk& ink, double yaw, double strength) {
    for (const double azimuth : {-0.98, 0.98}) {
        const Seen at = feature(yaw, azimuth, 16);
        if (at.facing < 0.2) continue;
        ink.shape(canvas, ellipse({at.x, -103.2}, 3.1 * at.facing, 1.9), paint::withOpacity(pal::cheek, strength),
                  false);
    }
}

void eyesAndBrows(QPainter& canvas, MascotInk& ink, double yaw, BoyExpression expression) {
    for (int side = 0; side < 2; ++side) {
        const Seen eye = feature(yaw, side == 1 ? kEyeAzimuth : -kEyeAzimuth);
        // Drops the far eye in profile and both eyes from the back, together with their brows.
        if (eye.facing < 0.15) continue;
        const double inward = side == 1 ? -1 : 1;
        switch (expression) {
            case BoyExpression::plain:
                // Only the plain face uses the height that rises with the turn; the other
                // expressions draw at kEyeY.
                openEye(canvas, ink, eye, eyeY(yaw));
                brow(canvas, ink, eye, 0, 0);
                break;
            case BoyExpression::happy:
                closedEye(canvas, ink, eye, 4.4);
                brow(canvas, ink, eye, 0.6, 0);
                break;
            case BoyExpression::wink:
                // Side 1 winks, the eye on +x in the front view. Its brow drops by 0.4 while the
                // other rises by 0.8.
                if (side == 1)
                    closedEye(canvas, ink, eye, 3.6, 2.1);
                else
                    openEye(canvas, ink, eye, kEyeY);
                brow(canvas, ink, eye, side == 1 ? -0.4 : 0.8, 0);
                break;
            case BoyExpression::laugh: {
                // Squeezed shut: two strokes meeting towards the nose.
                const double k = std::max(eye.facing, 0.45);
                // `inward` points each chevron at the nose: its open ends are on the outer side
                // and its tip 2.6 towards the middle, so the two eyes mirror each other.
                QPainterPath chevron(QPointF(eye.x - 3.2 * k * inward, kEyeY - 2.6));
                chevron.lineTo(eye.x + 2.6 * k * inward, kEyeY);
                chevron.lineTo(eye.x - 3.2 * k * inward, kEyeY + 2.4);
                ink.outlinePath(canvas, chevron, 1.9);
                brow(canvas, ink, eye, 1.2, 0);
                break;
            }
            case BoyExpression::surprised:
                wideEye(canvas, ink, eye);
                brow(canvas, ink, eye, 2.6, 0);
                break;
            case BoyExpression::cheeky:
                if (side == 1) {
                    openEye(canvas, ink, eye, kEyeY);
                    brow(canvas, ink, eye, 2.0, -0.6);
                } else {
                    // Half shut: the open eye under a lid line.
                    canvas.save();
                    // The clip starts 0.6 above the eye's middle, so about the upper 3.7 of the
                    // 8.6 high eye is cut off. The lid line then covers the straight edge and has
                    // to be drawn after the clip is lifted.
                    canvas.setClipRect(QRectF(eye.x - 6, kEyeY - 0.6, 12, 8));
                    openEye(canvas, ink, eye, kEyeY);
                    canvas.restore();
                    const double k = std::max(eye.facing, 0.45);
                    ink.stroke(canvas, {eye.x - 3.7 * k, kEyeY - 0.6}, {eye.x + 3.7 * k, kEyeY - 0.9}, color(pal::ink),
                               1.8);
                    brow(canvas, ink, eye, -0.5, 0.5);
                }
                break;
        }
    }
}

}  // namespace

void head(QPainter& canvas, MascotInk& ink, double yaw, BoyExpression expression, Argb skin, double tuft) {
    const double s = std::sin(yaw);
    // Ears turned away from the viewer sit behind the head.
    struct EarAt {
        double x, facing, inward;
    };
    std::array<EarAt, 2> ears{};
    for (int side = 0; side < 2; ++side) {
        const double azimuth = side == 1 ? kPi / 2 : -kPi / 2;
        const Seen at = feature(yaw, azimuth, 25);
        // In right profile side 0's ear has x = 0 from feature() and moves to -2, a little behind
        // the middle of the head. From the front s is 0 and the ears stay at the head's edges, 25
        // out.
        ears[side] = {at.x - 2 * s, at.facing, side == 1 ? -1.0 : 1.0};
        // Facing is close to 0 for both ears in the front and back views, so there both go down
        // first and the face and hair cover their inner halves.
        if (at.facing < 0.2) ear(canvas, ink, ears[side].x, ears[side].inward, skin);
    }

    QPainterPath face = ellipse(kHeadCentre, kHeadRx, kHeadRy);
    if (std::abs(s) > 0.35) {
        // The nose shows on the outline once the head has turned.
        const double edge = 21.8 * s;
        // In full profile the bump reaches 21.8 + 0.9 + 2.7 = 25.4, where the face is only about
        // 21.7 wide from its middle, so it stands out by 3.7. At yaw pi/4 it lies wholly inside
        // the face and the union doesn't change the outline.
        face = face.united(ellipse({edge + 0.9 * (s > 0 ? 1 : -1), -107.4}, 2.7, 2.5));
    }
    const QPainterPath hair = hairShape(yaw, tuft);
    // Face and hair are joined so that one line runs round both. Outlining them separately would
    // draw the skull's edge across the hair.
    const QPainterPath silhouette = face.united(hair);

    fillShaded(canvas, ink, face, skin, bp::skinShadeSoft, {-2.2, 0}, 1.0);
    fillShaded(canvas, ink, hair, bp::hair, 0xFF2A1D1A, {-2.0, -1.6}, 1.2);
    // A soft shine across the crown.
    canvas.save();
    canvas.setClipPath(hair, Qt::IntersectClip);
    QPainterPath shine(QPointF(-15 + 4 * s, -136));
    shine.quadTo(QPointF(-7 + 4 * s, -142.5), QPointF(3 + 4 * s, -141.5));
    ink.strokePath(canvas, shine, color(bp::hairShine), 2.2);
    canvas.restore();
    ink.outlinePath(canvas, silhouette);
    canvas.save();
    // Adds the hairline where hair meets skin. The clip to the face keeps this thinner line from
    // running along the whole outer edge of the hair.
    canvas.setClipPath(face, Qt::IntersectClip);
    ink.outlinePath(canvas, hair, 2.0);
    canvas.restore();

    // Must use the same 0.2 as the first loop, so that each ear is drawn exactly once.
    for (const auto& at : ears)
        if (at.facing >= 0.2) ear(canvas, ink, at.x, at.inward, skin);

    const Seen nose = feature(yaw, 0.02, 16);
    // The dot and the bump on the outline share the limit 0.35, so a head never gets both. The
    // facing test is needed because the back view has a small `s` as well.
    if (nose.facing > 0.5 && std::abs(s) <= 0.35)
        ink.circle(canvas, {nose.x, -108.1}, color(bp::skinShade), 1.0, false);
    blush(canvas, ink, yaw, expression == BoyExpression::plain ? 0.5 : 0.7);
    eyesAndBrows(canvas, ink, yaw, expression);
    mouth(canvas, ink, yaw, expression);
}

void torso(QPainter& canvas, MascotInk& ink, double yaw) {
    const double c = std::cos(yaw);
    const double s = std::sin(yaw);
    // Gives the half-width of an ellipse `across` by `deep` seen at this yaw. The chest is 12.8
    // from the front, 8.4 in profile and about 10.8 at pi/4, and the back view matches the front.
    const auto half = [&](double across, double deep) { return std::hypot(across * c, deep * s); };
    const double neckX = 0.3 * s;

    // Neck, shorts and shirt overlap and are drawn in that order: the shirt covers the neck below
    // -93.6 and the top of the shorts down to -59.2.
    QPainterPath neck;
    neck.addRoundedRect(QRectF(QPointF(neckX - 4.2, -100), QPointF(neckX + 4.2, -89)), 2, 2);
    fillShaded(canvas, ink, neck, bp::skin, bp::skinShadeSoft);
    ink.outlinePath(canvas, neck);

    const double shortsHalf = half(11.9, 9.6);
    const double shortsX = -0.2 * s;
    QPainterPath shorts;
    shorts.moveTo(shortsX - shortsHalf + 0.4, -63);
    shorts.lineTo(shortsX + shortsHalf - 0.4, -63);
    shorts.lineTo(shortsX + shortsHalf, -52);
    shorts.quadTo(QPointF(shortsX + shortsHalf, -49.2), QPointF(shortsX + shortsHalf - 3, -49.2));
    shorts.lineTo(shortsX - shortsHalf + 3, -49.2);
    shorts.quadTo(QPointF(shortsX - shortsHalf, -49.2), QPointF(shortsX - shortsHalf, -52));
    shorts.closeSubpath();
    part(canvas, ink, shorts, bp::shorts, bp::shortsShade);
    // The middle seam shows only within 30 degrees of the front or back view.
    if (std::abs(s) < 0.5)
        ink.outlinePath(
            canvas,
            [&] {
                QPainterPath seam(QPointF(shortsX, -55));
                seam.lineTo(shortsX, -49.5);
                return seam;
            }(),
            1.4);

    const double chest = half(12.8, 8.4);
    const double chestX = 0.3 * s;
    const double waist = half(11.2, 9.4);
    // The offsets scale with `s`, so they vanish from the front. In right profile the front edge
    // goes from 0.3 + 8.4 = 8.7 at the chest to 1.1 + 9.4 = 10.5 at the waist, which rounds the
    // belly, while the back edge moves by only 0.2.
    const double waistX = 1.1 * s;
    const double hem = half(11.8, 9.8);
    const double hemX = 0.6 * s;
    QPainterPath shirt;
    shirt.moveTo(chestX - chest, -85.5);
    shirt.quadTo(QPointF(chestX - chest, -93.6), QPointF(chestX - chest + 6.5, -93.6));
    shirt.lineTo(chestX + chest - 6.5, -93.6);
    shirt.quadTo(QPointF(chestX + chest, -93.6), QPointF(chestX + chest, -85.5));
    shirt.quadTo(QPointF(waistX + waist, -72), QPointF(waistX + waist, -66));
    shirt.quadTo(QPointF(hemX + hem, -62), QPointF(hemX + hem, -59.2));
    shirt.lineTo(hemX - hem, -59.2);
    shirt.quadTo(QPointF(hemX - hem, -62), QPointF(waistX - waist, -66));
    shirt.quadTo(QPointF(waistX - waist, -72), QPointF(chestX - chest, -85.5));
    shirt.closeSubpath();
    fillShaded(canvas, ink, shirt, bp::shirt, bp::shirtShade, {-2.6, -1.4}, 1.4);
    canvas.save();
    canvas.setClipPath(shirt, Qt::IntersectClip);
    // The band is wider than any view of the shirt, and the clip trims it to the sides. The
    // outline follows so that it covers the ends of the stripe.
    canvas.fillRect(QRectF(QPointF(-30, -78), QPointF(30, -73.6)), color(bp::stripe));
    canvas.restore();
    ink.outlinePath(canvas, shirt);

    // The collar: a crew neck in front, its line at the back.
    if (c > 0.2) {
        // The neckline slides towards the side he faces and narrows with `c`. Its skin-coloured
        // fill hides the shirt, so the neck seems to continue down to about -90.5.
        const double x = chestX + 2.4 * s;
        QPainterPath collar(QPointF(x - 4.8 * c, -93.6));
        collar.quadTo(QPointF(x, -87.4), QPointF(x + 4.8 * c, -93.6));
        collar.closeSubpath();
        ink.shape(canvas, collar, color(bp::skin), false);
        ink.outlinePath(canvas, collar, 2.0);
    } else {
        QPainterPath collar(QPointF(chestX - 4.6, -93.4));
        collar.quadTo(QPointF(chestX, -91.6), QPointF(chestX + 4.6, -93.4));
        ink.outlinePath(canvas, collar, 1.8);
    }
}

// The elbow is at y = 15 and the skin runs on to 18.7, under the round top of the forearm. The
// sleeve goes on last and covers the shoulder end down to 7.6.
void upperArm(QPainter& canvas, MascotInk& ink) {
    part(canvas, ink, capsule(3.7, -1, boy_body::kUpperArm), bp::skin, bp::skinShadeSoft);
    part(canvas, ink, cuff(5.4, 5.4, 5.1, 7.6), bp::shirt, bp::shirtShade);
}

void forearm(QPainter& canvas, MascotInk& ink) {
    part(canvas, ink, capsule(3.5, 0, boy_body::kForearm), bp::skin, bp::skinShadeSoft);
    // The hand is a disc from 11.5 to 19.9, so it covers the wrist at 13.5 and reaches just past
    // the hand point, kForearm + kHand = 19.5.
    part(canvas, ink, ellipse({0, 15.7}, 4.2, 4.2), bp::skin, bp::skinShadeSoft);
}

void thigh(QPainter& canvas, MascotInk& ink) {
    part(canvas, ink, capsule(5.1, 0, boy_body::kThigh), bp::skin, bp::skinShadeSoft);
    // The trouser leg covers the upper 11.2 of the 26 long thigh, and its cap rises 5.6 above the
    // hip joint.
    part(canvas, ink, cuff(6.4, 5.6, 6.6, 11.2), bp::shorts, bp::shortsShade);
}

void shin(QPainter& canvas, MascotInk& ink) {
    part(canvas, ink, capsule(4.6, 0, boy_body::kShin), bp::skin, bp::skinShadeSoft);
    QPainterPath sock;
    // The sock ends 2 below the ankle at 24.5, while the rounded skin under it runs on to 29.1.
    // The shoe has to be drawn over that end if no skin is to show below the sock.
    sock.addRoundedRect(QRectF(QPointF(-5.1, 16.8), QPointF(5.1, boy_body::kShin + 2)), 1.5, 1.5);
    part(canvas, ink, sock, bp::sock, 0xFFE4E0F0);
}

void foot(QPainter& canvas, MascotInk& ink, double yaw) {
    const double s = std::sin(yaw);
    const double c = std::cos(yaw);
    // The ankle is 6.5 above the ground. Stopping half an outline short leaves room for the lower
    // half of the line, so the shoe stands on the ground and not in it.
    constexpr double soleY = 6.5 - MascotInk::kOutline / 2;
    QPainterPath shoe;
    if (std::abs(s) < 0.5) {
        // Seen from the front or back: a rounded cap over the sole.
        const double w = 4.9;
        shoe.moveTo(-w, soleY);
        shoe.lineTo(w, soleY);
        shoe.quadTo(QPointF(w + 1, soleY), QPointF(w + 1, soleY - 2.4));
        shoe.cubicTo(QPointF(w + 1, -1.4), QPointF(3, -3.4), QPointF(0, -3.4));
        shoe.cubicTo(QPointF(-3, -3.4), QPointF(-w - 1, -1.4), QPointF(-w - 1, soleY - 2.4));
        shoe.quadTo(QPointF(-w - 1, soleY), QPointF(-w, soleY));
    } else {
        // Along the foot, heel at -5.6 and toe at 12.4 (towards his front),
        // foreshortened by the turn.
        const double centre = 3.4;
        // The half-length 9 shrinks with the turn, while the half-width 4.8 keeps the shoe from
        // getting too short: the factor is 1 in profile and about 0.8 at pi/4.
        const double reach = std::hypot(9.0 * s, 4.8 * c) / 9.0;
        const double dir = s > 0 ? 1 : -1;
        // The middle of the foot moves with `s` and the rest is scaled about it. The toe point
        // 12.6 stays at 12.6 in right profile, comes to about 9.8 at pi/4, and `dir` puts it at
        // -12.6 in left profile.
        const auto X = [&](double u) { return centre * s + (u - centre) * reach * dir; };
        shoe.moveTo(X(-5.0), soleY);
        shoe.lineTo(X(10.6), soleY);
        shoe.quadTo(QPointF(X(12.6), soleY), QPointF(X(12.5), 2.4));
        shoe.cubicTo(QPointF(X(12.3), -0.8), QPointF(X(7.5), -1.2), QPointF(X(4.6), -2.3));
        shoe.quadTo(QPointF(X(2.6), -3.8), QPointF(X(0), -3.8));
        shoe.lineTo(X(-4.0), -3.6);
        shoe.quadTo(QPointF(X(-5.7), -3.4), QPointF(X(-5.7), -0.5));
        shoe.lineTo(X(-5.7), soleY - 1.2);
        shoe.quadTo(QPointF(X(-5.7), soleY), QPointF(X(-5.0), soleY));
    }
    shoe.closeSubpath();
    fillShaded(canvas, ink, shoe, bp::shoe, bp::shoeShade);
    canvas.save();
    canvas.setClipPath(shoe, Qt::IntersectClip);
    // The sole is a band 1.7 high along the bottom. The rectangle is larger than the shoe and the
    // clip gives it the shoe's rounded corners.
    canvas.fillRect(QRectF(QPointF(-20, soleY - 1.7), QPointF(20, soleY + 2)), color(bp::sole));
    canvas.restore();
    ink.outlinePath(canvas, shoe);
}

}  // namespace zivo::buddy::assetgen::boy_shapes

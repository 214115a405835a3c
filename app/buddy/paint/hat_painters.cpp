/*
 * Draws the buddy's headwear as stacks of fixed paths, laid back to front so that a later shape
 * hides the seams of an earlier one. A caller takes a constant painter from the lookup at the end
 * and calls paint() with the canvas already in the head frame. The path builders take no
 * arguments, because they are passed as template arguments; anything that depends on the pose or
 * the clock has to go into the canvas transform instead. Hats that tilt save the canvas first and
 * restore it last, while the others draw straight into the head frame.
 */
#include "app/buddy/paint/built_once.h"
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/hat_painter.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/star_path.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace zivo::buddy::paint {

void HatPainter::paint(QPainter&, MascotInk&, const BodyContext&) const {}

namespace {

// The first point has to be a move: a line from an empty path would start at (0, 0) and add an
// unwanted corner. An empty list gives an empty path.
QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (QPointF p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// Takes the full width and height and halves them into the radii Qt expects. The witch's brim, 96
// by 17 around (0, -25), spans x -48 to 48 and y -33.5 to -16.5.
QPainterPath ovalPath(QPointF centre, double width, double height) {
    QPainterPath path;
    path.addEllipse(centre, width / 2, height / 2);
    return path;
}

// ---- cap

QPainterPath capDome() {
    // The curve stays well below its control points: halfway it reaches y -15 / 4 - 46 * 3 / 4 =
    // -38.25. The panel seam starts at y -38 and the button sits at y -39.5 to match, so the three
    // move together.
    QPainterPath p(QPointF(-31, -15));
    p.cubicTo(-33, -46, 33, -46, 31, -15);
    p.quadTo(0, -20, -31, -15);
    p.closeSubpath();
    return p;
}
QPainterPath capPanel() {
    QPainterPath p(QPointF(0, -38));
    p.quadTo(14, -36, 22, -17);
    return p;
}
QPainterPath capBrim() {
    // Points towards positive x, the side faced, and starts inside the dome so that no gap opens
    // between them.
    QPainterPath p(QPointF(16, -19));
    p.quadTo(42, -24, 50, -14);
    p.quadTo(38, -9, 22, -13);
    p.closeSubpath();
    return p;
}

class Cap final : public HatPainter {
public:
    void paint(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.shape(canvas, builtOnce<&capDome>(), color(palette::blue));
        ink.strokePath(canvas, builtOnce<&capPanel>(), color(0xFF4A6FD8), 1.6);
        ink.shape(canvas, builtOnce<&capBrim>(), color(palette::teal));
        ink.circle(canvas, {0, -39.5}, color(palette::teal), 3);
        ink.circle(canvas, {-12, -27}, color(palette::white), 4.5, false);
        ink.circle(canvas, {-12, -27}, color(palette::violet), 2.2, false);
    }
};

// ---- chef

QPainterPath chefPuff() {
    QPainterPath p;
    // One shape of three circles: filled as their union, outlined circle by
    // circle so the overlaps show as folds.
    p.setFillRule(Qt::WindingFill);
    // With Qt's default odd-even rule the overlaps would stay unfilled. The side circles end at x
    // -2 and 2 and so don't meet, but both cut into the middle one.
    p.addEllipse(QPointF(-15, -46), 13, 13);
    p.addEllipse(QPointF(15, -46), 13, 13);
    p.addEllipse(QPointF(0, -55), 16, 16);
    return p;
}
QPainterPath chefBand() {
    return RoundedRect::uniform(QRectF(QPointF(-25, -40), QPointF(25, -21)), 5).path();
}

class Chef final : public HatPainter {
public:
    void paint(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.shape(canvas, builtOnce<&chefPuff>(), color(palette::white));
        // Drawn over the puff to hide its lower edge: the side circles reach down to y -33, and
        // the band starts at y -40.
        ink.shape(canvas, builtOnce<&chefBand>(), color(palette::white));
        const QColor pleat = color(0xFFD9D4F2);
        ink.stroke(canvas, {-12, -36}, {-12, -25}, pleat, 1.4);
        ink.stroke(canvas, {0, -37}, {0, -24}, pleat, 1.4);
        ink.stroke(canvas, {12, -36}, {12, -25}, pleat, 1.4);
    }
};

// ---- party hat

QPainterPath partyCone() {
    // Built in its own frame, with the middle of the base at the origin, so that the hat can be
    // turned about the point where it sits.
    return polygon({{-15, 0}, {15, 0}, {0, -46}});
}
QPainterPath partyStripes() {
    QPainterPath p;
    // The stripes run past the sides on purpose and rely on the clip. At y -16 the cone is about
    // 9.8 wide on either side of its axis, while the first stripe ends at x 12.
    p.moveTo(-12, -9);
    p.lineTo(12, -16);
    p.moveTo(-8, -22);
    p.lineTo(8, -27);
    p.moveTo(-4, -34);
    p.lineTo(4, -37);
    return p;
}

class PartyHat final : public HatPainter {
public:
    void paint(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        const QPainterPath& cone = builtOnce<&partyCone>();
        canvas.save();
        canvas.translate(6, -30);
        rotate(canvas, 0.28);
        ink.shape(canvas, cone, color(palette::violet));
        canvas.save();
        // Intersecting keeps a clip the caller may have set. The inner restore must come before
        // the outline, since half of that line's width lies outside the cone and would be cut off.
        canvas.setClipPath(cone, Qt::IntersectClip);
        ink.strokePath(canvas, builtOnce<&partyStripes>(), color(palette::teal), 3.4);
        canvas.restore();
        // Again over the stripes, so they end under the ink.
        ink.outlinePath(canvas, cone);
        ink.circle(canvas, {0, -47}, color(palette::gold), 5.5);
        canvas.restore();
    }
};

// ---- witch

QPainterPath witchBrim() {
    return ovalPath({0, -25}, 96, 17);
}
QPainterPath witchCone() {
    QPainterPath p(QPointF(-22, -27));
    p.quadTo(-10, -58, 2, -78);
    p.quadTo(12, -92, 30, -86);
    p.quadTo(16, -78, 13, -60);
    p.quadTo(16, -40, 22, -27);
    p.quadTo(0, -22, -22, -27);
    p.closeSubpath();
    return p;
}
QPainterPath witchBand() {
    // Both long edges sag in the middle, to y -28.5 below and y -34.5 above. The buckle spans y
    // -37 to -28 and so covers the band's full height there.
    QPainterPath p(QPointF(-20.5, -31));
    p.quadTo(0, -26, 20.5, -31);
    p.lineTo(19, -37);
    p.quadTo(0, -32, -18, -37);
    p.closeSubpath();
    return p;
}
QPainterPath witchBuckle() {
    return RoundedRect::uniform(QRectF(QPointF(-5, -37), QPointF(5, -28)), 1.5).path();
}
QPainterPath hatStar() {
    return starPath(6, 2.6);
}

class Witch final : public HatPainter {
public:
    void paint(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        canvas.save();
        rotate(canvas, -0.06);
        ink.shape(canvas, builtOnce<&witchBrim>(), color(0xFF3E2A6E));
        ink.shape(canvas, builtOnce<&witchCone>(), color(0xFF4B3388));
        ink.shape(canvas, builtOnce<&witchBand>(), color(palette::orange));
        ink.shape(canvas, builtOnce<&witchBuckle>(), color(palette::gold));
        canvas.save();
        // Moving before scaling keeps the offset in hat units; the other way round the star would
        // land at (-4.4, -28.6).
        canvas.translate(-8, -52);
        canvas.scale(0.55, 0.55);
        ink.shape(canvas, builtOnce<&hatStar>(), color(palette::gold), false);
        canvas.restore();
        canvas.restore();
    }
};

// ---- santa

constexpr Argb kSantaRed = 0xFFE5484D;

QPainterPath santaBody() {
    QPainterPath p(QPointF(-29, -22));
    p.cubicTo(-30, -52, 24, -60, 29, -22);
    p.closeSubpath();
    return p;
}
QPainterPath santaTail() {
    // The open end between (-42, -30) and (-34, -28) is covered by the white ball at (-40, -28).
    QPainterPath p(QPointF(-6, -50));
    p.quadTo(-30, -56, -42, -30);
    p.lineTo(-34, -28);
    p.quadTo(-26, -44, -4, -40);
    p.closeSubpath();
    return p;
}
QPainterPath santaFur() {
    return RoundedRect::uniform(QRectF(QPointF(-32, -30), QPointF(32, -17)), 7).path();
}

class Santa final : public HatPainter {
public:
    void paint(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        // The tail swings with the gait, and gently when standing still.
        const double s = std::sin(3 * body.time + body.pose.stridePhase);
        ink.shape(canvas, builtOnce<&santaBody>(), color(kSantaRed));
        canvas.save();
        // Turning about the root keeps the joint with the body still. The ball is drawn inside the
        // same save, so it travels with the tail; about 40 units from the root, it moves roughly
        // 2.4 either way.
        rotateAbout(canvas, {-6, -50}, 0.06 * s);
        ink.shape(canvas, builtOnce<&santaTail>(), color(kSantaRed));
        ink.circle(canvas, {-40, -28}, color(palette::white), 7);
        canvas.restore();
        // Last, because it hides the straight lower edge of the body at y -22.
        ink.shape(canvas, builtOnce<&santaFur>(), color(palette::white));
    }
};

// ---- sun hat

QPainterPath sunBrim() {
    return ovalPath({0, -21}, 104, 20);
}
QPainterPath sunDome() {
    QPainterPath p(QPointF(-25, -24));
    p.cubicTo(-26, -56, 26, -56, 25, -24);
    p.closeSubpath();
    return p;
}
QPainterPath sunRibbon() {
    // Narrows from 25 to 24.5 to follow the dome, whose half-width at y -31 is about 24.3.
    return polygon({{-25, -24}, {25, -24}, {24.5, -31}, {-24.5, -31}});
}

class SunHat final : public HatPainter {
public:
    void paint(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        const QColor straw = color(0xFFF4CB72);
        canvas.save();
        rotate(canvas, 0.05);
        ink.shape(canvas, builtOnce<&sunBrim>(), straw);
        ink.shape(canvas, builtOnce<&sunDome>(), straw);
        ink.shape(canvas, builtOnce<&sunRibbon>(), color(palette::teal));
        ink.circle(canvas, {-17, -28}, color(palette::coral), 4.5);
        ink.circle(canvas, {-17, -28}, color(0xFFFFE066), 1.8, false);
        canvas.restore();
    }
};

// ---- crown

QPainterPath crownShape() {
    // Peaks at x -26, 0 and 26 with valleys between. The white balls in paint() repeat the peak
    // coordinates, so a change here needs one there.
    QPainterPath p(QPointF(-23, -24));
    for (QPointF q :
         {QPointF(-26, -52), QPointF(-13, -38), QPointF(0, -58), QPointF(13, -38), QPointF(26, -52), QPointF(23, -24)})
        p.lineTo(q);
    p.quadTo(0, -20, -23, -24);
    p.closeSubpath();
    return p;
}

class Crown final : public HatPainter {
public:
    void paint(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        canvas.save();
        canvas.translate(0, -4);
        // The pivot is near the head centre and not at the crown's base, so the crown shifts
        // sideways as well as tilting.
        rotate(canvas, 0.12);
        ink.shape(canvas, builtOnce<&crownShape>(), color(palette::gold));
        ink.circle(canvas, {0, -31}, color(palette::violet), 3.2);
        ink.circle(canvas, {-12, -29}, color(palette::teal), 2.4);
        ink.circle(canvas, {12, -29}, color(palette::coral), 2.4);
        ink.circle(canvas, {0, -58}, color(palette::white), 2.4);
        ink.circle(canvas, {-26, -52}, color(palette::white), 2.2);
        ink.circle(canvas, {26, -52}, color(palette::white), 2.2);
        canvas.restore();
    }
};

// A real object with the inherited empty paint(), so callers need no null check.
class NoHat final : public HatPainter {};

// These live as long as the program, so the references handed out stay valid.
constexpr NoHat kNoHat;
constexpr Cap kCap;
constexpr Chef kChef;
constexpr PartyHat kPartyHat;
constexpr Witch kWitch;
constexpr Santa kSanta;
constexpr SunHat kSunHat;
constexpr Crown kCrown;

// In the order of the enumeration.
constexpr std::array<const HatPainter*, 8> kHats{&kNoHat, &kCap,   &kChef,   &kPartyHat,
                                                 &kWitch, &kSanta, &kSunHat, &kCrown};
// Compares the counts only; two swapped entries would still compile, so the order has to be kept
// by hand.
static_assert(kHats.size() == kAllMascotHats.size());

}  // namespace

// The cast to an unsigned index makes a negative value huge, so one bounds check covers both ends
// and anything out of range gets no hat. Index 3 gives the party hat.
const HatPainter& hatPainter(MascotHat hat) {
    const auto index = std::size_t(hat);
    return index < kHats.size() ? *kHats[index] : kNoHat;
}

}  // namespace zivo::buddy::paint

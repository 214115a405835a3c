/*
 * Draws the motifs and costumes of the individual tops and picks the painter for a given top. Each
 * painter is a constexpr constant that pairs a table of colours with a class overriding the layers
 * it changes; the rest comes from TopPainter. Shapes come from functions without arguments that
 * are handed to builtOnce, so a shape cannot depend on the body or the frame; what varies is the
 * colour or the canvas transform. Within a layer later calls cover earlier ones, so the order of
 * the ink calls matters.
 */
#include "app/buddy/paint/built_once.h"
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/top_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

#include <array>
#include <cmath>
#include <numbers>

namespace zivo::buddy::paint {
namespace {

constexpr Argb kNoteYellow = 0xFFFFE066;
constexpr Argb kPine = 0xFF2E9E6A;

// Joins the points in the order given, each shifted by `offset`, and closes the outline.
QPainterPath polygon(std::initializer_list<QPointF> points, QPointF offset = {}) {
    QPainterPath path;
    bool first = true;
    for (QPointF p : points) {
        // The first point has to move the pen: a lineTo on an empty path would add a line from (0,
        // 0).
        if (first)
            path.moveTo(p + offset);
        else
            path.lineTo(p + offset);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// An open curve meant for stroking. Its lowest point is y = -72.25, half way from the ends at
// -76.5 to the control point at -68.
QPainterPath collarCrew() {
    QPainterPath p(QPointF(-8, -76.5));
    p.quadTo(0, -68, 8, -76.5);
    return p;
}

QPainterPath vNeck() {
    return polygon({{-7, -77}, {7, -77}, {0, -61}});
}

// ---- T-shirt

QPainterPath noteBadge() {
    const QPainterPath square = polygon({{-4.5, -4.5}, {4.5, -4.5}, {4.5, 1.5}, {1.5, 4.5}, {-4.5, 4.5}});
    // The rotation is applied to the points before the translation, so the badge tilts by about
    // 8.6 degrees around its own centre and then lands at (5, -55). Its points are therefore
    // written around (0, 0).
    return QTransform::fromTranslate(5, -55).rotateRadians(-0.15).map(square);
}

// The painters are declared constexpr, so these classes must stay literal types. A QPainterPath
// field would break that, which is why shapes live behind builtOnce.
class TShirt final : public TopPainter {
public:
    using TopPainter::TopPainter;
    void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.strokePath(canvas, builtOnce<&collarCrew>(), color(palette::teal), 3.2);
        ink.shape(canvas, builtOnce<&noteBadge>(), color(kNoteYellow));
    }
};

// ---- superhero

QPainterPath cape() {
    // Written with the neck as origin, unlike the body-frame shapes, because paintBack moves the
    // canvas there before it turns the cape.
    QPainterPath p(QPointF(-13, -1));
    p.lineTo(13, -1);
    p.quadTo(19, 28, 25, 50);
    p.quadTo(12, 55, 4, 50);
    p.quadTo(-6, 56, -14, 51);
    p.quadTo(-20, 54, -25, 50);
    p.quadTo(-19, 28, -13, -1);
    p.closeSubpath();
    return p;
}
QBrush capeShader() {
    // Runs in the cape's own coordinates, so the gradient turns with it. The hem's lowest point is
    // a little over y = 53, just inside the end at 54.
    QLinearGradient g(0, 0, 0, 54);
    g.setColorAt(0, color(palette::violet));
    g.setColorAt(1, color(palette::deepViolet));
    return QBrush(g);
}
QPainterPath belt() {
    return RoundedRect::uniform(QRectF(QPointF(-16, -44), QPointF(16, -39.5)), 2).path();
}
QPainterPath bolt() {
    // The points are centred on (0, 0) and moved to (0, -59), the centre of the white disc they
    // are drawn on. The first point is about 6.2 from that centre, inside the disc's radius of
    // 7.5.
    return polygon({{1.5, -6}, {-3.5, 0.8}, {0, 0.8}, {-1.5, 6}, {3.8, -1}, {0.3, -1}}, QPointF(0, -59));
}

class Superhero final : public TopPainter {
public:
    using TopPainter::TopPainter;
    void paintBack(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        // The wind swings the cape backwards and widens it.
        const double w = body.pose.wind, p = body.pose.windPhase;
        // The transform below must not leak into the layers painted after the cape, hence the save
        // and restore.
        canvas.save();
        // The order counts: points are scaled along the cape's own x axis first, then rotated
        // about the neck, then moved to it. Scaling after the rotation would skew the cape.
        canvas.translate(0, -74);
        // Wind 0 lets the cape hang straight. At wind 1 the angle sways between 0.78 and 0.92
        // radians, two sways for each 2 pi of phase.
        rotate(canvas, 0.85 * w + 0.07 * w * std::sin(2 * p));
        scale(canvas, 1 + 0.15 * w, 1);
        ink.shaderShape(canvas, builtOnce<&cape>(), builtOnce<&capeShader>());
        canvas.restore();
    }
    // The disc goes before the bolt, which would otherwise be hidden. The two gold circles sit
    // near the top corners of the windless cape at (-13, -75) and (13, -75), and look like its
    // clasps.
    void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.shape(canvas, builtOnce<&belt>(), color(palette::gold));
        ink.circle(canvas, {0, -59}, color(palette::white), 7.5);
        ink.shape(canvas, builtOnce<&bolt>(), color(palette::teal), false);
        ink.circle(canvas, {-12, -74}, color(palette::gold), 2.4);
        ink.circle(canvas, {12, -74}, color(palette::gold), 2.4);
    }
    // Briefs over the suit, for the girl too: never a skirt.
    void paintHips(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        // The base version would use legColor, which for this top equals the suit's blue, and the
        // briefs would not stand out.
        ink.shape(canvas, shortsPath(), color(palette::violet));
    }
};

// ---- pyjamas

class Pyjamas final : public TopPainter {
public:
    using TopPainter::TopPainter;
    // Dots first, then the seam, then the buttons that sit on it, and the collar last over the
    // seam's upper end.
    void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        static constexpr std::array<QPointF, 6> kDots{
            {{-10, -66}, {9, -70}, {-6, -50}, {11, -54}, {-12, -41}, {6, -42}}};
        // Even entries are white and odd ones yellow. As the list alternates sides, the white dots
        // fall on the left and the yellow ones on the right.
        for (std::size_t i = 0; i < kDots.size(); ++i)
            ink.circle(canvas, kDots[i], color(i % 2 == 0 ? palette::white : kNoteYellow), 1.6, false);
        ink.stroke(canvas, {0, -75}, {0, -37}, color(0xFF8FA2F0), 1.4);
        for (double y : {-66.0, -56.0, -46.0}) ink.circle(canvas, {0, y}, color(palette::white), 1.3);
        ink.strokePath(canvas, builtOnce<&collarCrew>(), color(palette::white), 3);
    }
};

// ---- raincoat

constexpr Argb kRaincoatSeam = 0xFFE0A91F;

// Uses the head frame, not the body frame: an oval 76 wide and 72 high, centred at (0, -4).
QPainterPath hood() {
    QPainterPath p;
    p.addEllipse(QRectF(QPointF(-38, -40), QPointF(38, 32)));
    return p;
}
QPainterPath toggles() {
    QPainterPath p;
    // The radius is half the height, which gives each bar round ends. For y = -66 the bar spans
    // -67.6 to -64.4. All three share one path, so a single shape call draws them.
    for (double y : {-66.0, -56.0, -46.0}) p.addPath(RoundedRect::uniform(QRectF(-4, y - 1.6, 8, 3.2), 1.6).path());
    return p;
}

class Raincoat final : public TopPainter {
public:
    using TopPainter::TopPainter;
    // Replaces the base version without calling paintDetails, so an override of paintDetails in
    // this class would have no effect here. The seam comes before the toggles that close over it.
    void paintTorso(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.shape(canvas, torsoPath(), color(look().torsoColor));
        ink.stroke(canvas, {0, -75}, {0, -36}, color(kRaincoatSeam), 1.6);
        ink.shape(canvas, builtOnce<&toggles>(), color(0xFFD39A62));
        ink.stroke(canvas, {-14, -44}, {-7, -44}, color(kRaincoatSeam), 1.6);
        ink.stroke(canvas, {7, -44}, {14, -44}, color(kRaincoatSeam), 1.6);
    }
    void paintBehindHead(QPainter& canvas, MascotInk& ink) const override {
        // Taken from the look, so that the hood always matches the coat.
        ink.shape(canvas, builtOnce<&hood>(), color(look().torsoColor));
    }
};

// ---- school

QPainterPath tie() {
    return polygon({{-2.2, -73}, {2.2, -73}, {3, -60}, {0, -56}, {-3, -60}});
}
QPainterPath shield() {
    QPainterPath p(QPointF(-13, -58));
    p.lineTo(-5, -58);
    p.lineTo(-5, -53);
    p.quadTo(-5, -50, -9, -48.5);
    p.quadTo(-13, -50, -13, -53);
    p.closeSubpath();
    return p;
}

class School final : public TopPainter {
public:
    using TopPainter::TopPainter;
    // The tie hangs from y = -73 to -56, past the tip of the white neckline at -61, and has to be
    // painted over it.
    void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.shape(canvas, builtOnce<&vNeck>(), color(palette::white));
        ink.shape(canvas, builtOnce<&tie>(), color(palette::teal));
        ink.shape(canvas, builtOnce<&shield>(), color(palette::violet));
    }
};

// ---- football kit

QPainterPath shirtNumber() {
    QPainterPath p(QPointF(-5, -59));
    p.lineTo(-5, -47);
    // The ellipse starts a subpath of its own, so no line joins it to the bar. The bar is open and
    // has no area, so the path is stroked rather than filled.
    p.addEllipse(QRectF(QPointF(0, -59), QPointF(7, -47)));
    return p;
}

class Football final : public TopPainter {
public:
    using TopPainter::TopPainter;
    void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.shape(canvas, builtOnce<&vNeck>(), color(palette::white));
        ink.strokePath(canvas, builtOnce<&shirtNumber>(), color(palette::white), 2.6);
    }
};

// ---- party outfit

QPainterPath bow() {
    // Four curves that meet at the knot (0, -74), two to a side. They reach up to y = -77 and down
    // to -71.5, half way to their control points.
    QPainterPath p(QPointF(0, -74));
    p.quadTo(-6, -80, -8, -74);
    p.quadTo(-7, -69, 0, -74);
    p.quadTo(7, -69, 8, -74);
    p.quadTo(6, -80, 0, -74);
    p.closeSubpath();
    return p;
}
QPainterPath tutu() {
    QPainterPath p(QPointF(-15, -44));
    p.lineTo(15, -44);
    p.quadTo(24, -34, 25, -26);
    // The hem is five scallops from right to left, each 10 wide. The middle one hangs lowest, at y
    // = -22.5.
    p.quadTo(20, -22, 15, -26);
    p.quadTo(10, -21, 5, -25);
    p.quadTo(0, -20, -5, -25);
    p.quadTo(-10, -21, -15, -26);
    p.quadTo(-20, -22, -25, -26);
    p.quadTo(-24, -34, -15, -44);
    p.closeSubpath();
    return p;
}

class Party final : public TopPainter {
public:
    using TopPainter::TopPainter;
    void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        struct Dot {
            QPointF at;
            Argb color;
        };
        static constexpr std::array<Dot, 5> kDots{{{{-11, -66}, palette::gold},
                                                   {{9, -64}, palette::teal},
                                                   {{-4, -52}, palette::coral},
                                                   {{11, -46}, palette::gold},
                                                   {{-12, -44}, palette::teal}}};
        // The last argument turns the outline off, which leaves the bow as the only outlined shape
        // in this layer.
        for (const Dot& dot : kDots) ink.circle(canvas, dot.at, color(dot.color), 1.8, false);
        ink.shape(canvas, builtOnce<&bow>(), color(body.look.isGirl ? palette::gold : palette::teal));
    }
    void paintHips(QPainter& canvas, MascotInk& ink, const BodyContext& body) const override {
        // The base version would draw the plain skirt under this same condition, so the tutu has
        // to be chosen first. When the condition fails, the base version fails it too and paints
        // the shorts.
        if (body.look.isGirl && look().skirtColor)
            ink.shape(canvas, builtOnce<&tutu>(), color(*look().skirtColor));
        else
            TopPainter::paintHips(canvas, ink, body);
    }
};

// ---- Christmas jumper

QPainterPath zigzag() {
    QPainterPath p(QPointF(-17, -63));
    // Eight steps of 4.25 from x = -17 to 17, with odd points low and even ones high: i = 1 gives
    // (-12.75, -59) and i = 8 gives (17, -63). The 34.0 keeps the division in floating point; with
    // integers the first step would be cut to 4.
    for (int i = 1; i <= 8; ++i) p.lineTo(-17 + 34.0 * i / 8, i % 2 == 0 ? -63 : -59);
    return p;
}
QPainterPath tree() {
    return polygon({{0, -56}, {6, -45}, {-6, -45}});
}

class Jumper final : public TopPainter {
public:
    using TopPainter::TopPainter;
    // The tree goes before its ornaments. The gold circle at (0, -57) covers the tip at (0, -56).
    void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.strokePath(canvas, builtOnce<&zigzag>(), color(palette::white), 2.6);
        ink.shape(canvas, builtOnce<&tree>(), color(kPine));
        ink.circle(canvas, {0, -57}, color(palette::gold), 1.9, false);
        ink.circle(canvas, {-2, -49}, color(palette::white), 1, false);
        ink.circle(canvas, {2.5, -47}, color(palette::gold), 1, false);
        ink.strokePath(canvas, builtOnce<&collarCrew>(), color(palette::white), 3);
    }
};

// ---- pumpkin costume

QPainterPath pumpkin() {
    QPainterPath p;
    p.addEllipse(QRectF(QPointF(-25, -80), QPointF(25, -31)));
    return p;
}
// Each moveTo starts a separate line, so the two ridges and the short mark at the top are not
// joined. The ridges bow outwards to x = -13 and 13.
QPainterPath pumpkinRidges() {
    QPainterPath p(QPointF(-9, -78));
    p.quadTo(-17, -56, -9, -33);
    p.moveTo(9, -78);
    p.quadTo(17, -56, 9, -33);
    p.moveTo(0, -80);
    p.lineTo(0, -76);
    return p;
}
QPainterPath jackEyes() {
    QPainterPath p = polygon({{-12, -58}, {-4, -58}, {-8, -65}});
    p.addPath(polygon({{4, -58}, {12, -58}, {8, -65}}));
    return p;
}
QPainterPath jackGrin() {
    // Upper and lower lip share their corners. In the middle the mouth is open from y = -47 to
    // -39, which leaves room for the teeth.
    QPainterPath p(QPointF(-12, -50));
    p.quadTo(0, -44, 12, -50);
    p.quadTo(0, -28, -12, -50);
    p.closeSubpath();
    return p;
}
QPainterPath jackTeeth() {
    QPainterPath p;
    p.addRect(QRectF(QPointF(-3, -44), QPointF(0, -41)));
    p.addRect(QRectF(QPointF(3, -45), QPointF(6, -42)));
    return p;
}
QPainterPath pumpkinStem() {
    return RoundedRect::uniform(QRectF(QPointF(-7, -81), QPointF(7, -74)), 3).path();
}

class Pumpkin final : public TopPainter {
public:
    using TopPainter::TopPainter;
    // The costume takes the place of the shared torso, and paintDetails is not called. The teeth
    // must follow the grin, whose ink would cover them.
    void paintTorso(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.shape(canvas, builtOnce<&pumpkin>(), color(look().torsoColor));
        ink.strokePath(canvas, builtOnce<&pumpkinRidges>(), color(0xFFD9640F), 1.8);
        ink.shape(canvas, builtOnce<&jackEyes>(), color(palette::ink), false);
        ink.shape(canvas, builtOnce<&jackGrin>(), color(palette::ink), false);
        ink.shape(canvas, builtOnce<&jackTeeth>(), color(palette::gold), false);
        ink.shape(canvas, builtOnce<&pumpkinStem>(), color(kPine));
    }
};

// ---- summer tee

class SummerTee final : public TopPainter {
public:
    using TopPainter::TopPainter;
    void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        ink.strokePath(canvas, builtOnce<&collarCrew>(), color(palette::white), 3);
        const QPointF sun(0, -56);
        // Eight rays, 45 degrees apart, each from 7.5 to 10 units from the centre. For k = 0 that
        // is (7.5, -56) to (10, -56). The disc's radius of 5.5 leaves a gap before the rays.
        for (int k = 0; k < 8; ++k) {
            const double a = k * std::numbers::pi / 4;
            const QPointF d(std::cos(a), std::sin(a));
            ink.stroke(canvas, sun + 7.5 * d, sun + 10 * d, color(kNoteYellow), 1.8);
        }
        ink.circle(canvas, sun, color(kNoteYellow), 5.5, false);
    }
};

// ---- chef jacket

QPainterPath neckerchief() {
    // Its tip ends at y = -66, above the first pair of buttons at -64, so the two do not overlap.
    return polygon({{-8, -76}, {8, -76}, {0, -66}});
}

class ChefJacket final : public TopPainter {
public:
    using TopPainter::TopPainter;
    void paintDetails(QPainter& canvas, MascotInk& ink, const BodyContext&) const override {
        for (double y : {-64.0, -55.0, -46.0}) {
            ink.circle(canvas, {-5, y}, color(palette::ink), 1.4, false);
            ink.circle(canvas, {5, y}, color(palette::ink), 1.4, false);
        }
        ink.shape(canvas, builtOnce<&neckerchief>(), color(palette::teal));
    }
};

// Stands for an absent colour in the tables below. Their values are matched to TopLook by
// position, and neighbouring colours have the same type, so a swap would still compile.
constexpr std::optional<Argb> kNone;

// clang-format off
constexpr TShirt kTShirt({0xFF8A72F8, 0xFF8A72F8, false, kNone, 0xFF34397E, false, kNone, 0xFF2CC2A3, 0xFFFFFFFF, kNone, kNone});
constexpr Superhero kSuperhero({0xFF5F86F0, 0xFF5F86F0, true, 0xFF8A72F8, 0xFF5F86F0, true, 0xFF8A72F8, 0xFF8A72F8, 0xFF6A52DE, kNone, kNone});
constexpr Pyjamas kPyjamas({0xFFB4C3FF, 0xFFB4C3FF, true, 0xFFFFFFFF, 0xFFB4C3FF, true, kNone, 0xFFF3EEFF, 0xFF8A72F8, kNone, kNone});
constexpr Raincoat kRaincoat({0xFFFFCB3D, 0xFFFFCB3D, true, kNone, 0xFF34397E, true, 0xFF2CC2A3, 0xFF2CC2A3, 0xFF1E9C84, kNone, kNone});
// The skirt repeats the trousers' grey. With no sockColor but a girlSockColor, only the girl has
// socks.
constexpr School kSchool({0xFF3F4FA8, 0xFF3F4FA8, true, 0xFFFFFFFF, 0xFF7C819C, true, kNone, 0xFF2A2350, 0xFF55507A, 0xFF7C819C, 0xFFFFFFFF});
constexpr Football kFootball({0xFF2CC2A3, 0xFF2CC2A3, false, 0xFFFFFFFF, 0xFFFFFFFF, false, 0xFF2CC2A3, 0xFF2A2350, 0xFFFFFFFF, kNone, kNone});
// The skirtColor here is the tutu's pink, and also what makes paintHips choose the tutu.
constexpr Party kParty({0xFF8A72F8, 0xFF8A72F8, false, kNone, 0xFF34397E, false, kNone, 0xFF2CC2A3, 0xFFFFFFFF, 0xFFFF8FB8, kNone});
constexpr Jumper kJumper({0xFFE5484D, 0xFFE5484D, true, 0xFFFFFFFF, 0xFF34397E, true, kNone, 0xFF2A2350, 0xFFFFFFFF, kNone, kNone});
// The one top whose sleeves differ from its torso: the costume is orange, the arms and legs
// purple.
constexpr Pumpkin kPumpkin({0xFFFF8A2B, 0xFF4B2E83, true, kNone, 0xFF4B2E83, true, kNone, 0xFF2A2350, 0xFFFF8A2B, kNone, kNone});
constexpr SummerTee kSummerTee({0xFFFF7A6B, 0xFFFF7A6B, false, kNone, 0xFF2CC2A3, false, kNone, 0xFFFFFFFF, 0xFF2CC2A3, kNone, kNone});
constexpr ChefJacket kChefJacket({0xFFF6F4FF, 0xFFF6F4FF, true, kNone, 0xFF5A5F7A, true, kNone, 0xFF2A2350, 0xFF55507A, kNone, kNone});
// clang-format on

// In the order of the enumeration.
constexpr std::array<const TopPainter*, 11> kTops{&kTShirt,  &kSuperhero, &kPyjamas,   &kRaincoat,
                                                  &kSchool,  &kFootball,  &kParty,     &kJumper,
                                                  &kPumpkin, &kSummerTee, &kChefJacket};
// Catches a missing or extra entry, but not a wrong order, which would hand out another top's
// painter.
static_assert(kTops.size() == kAllMascotTops.size());

}  // namespace

const TopPainter& topPainter(MascotTop top) {
    // A negative value turns into a huge index, so the one comparison below covers both ends.
    // Anything out of range gets the T-shirt. The painters are constants, so the returned
    // reference stays valid.
    const auto index = std::size_t(top);
    return index < kTops.size() ? *kTops[index] : kTShirt;
}

}  // namespace zivo::buddy::paint

/*
 * Paints single layers of the mascot tops onto a recording canvas and checks the shapes, colours
 * and transforms that come out. Where a test paints more than once, restart() comes before each
 * step, so that ops() holds just that step's operations in paint order. An outlined shape records
 * two operations, its fill and then its ink outline, so checks read ops()[0] for the fill. The
 * expected rectangles are the tight bounds of the curves, not of their control points.
 */
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/tests/paint_test_support.h"
#include "app/buddy/paint/top_painter.h"

#include <numbers>

namespace zivo::buddy::paint {
namespace {

class TopTest : public PaintTest {
protected:
    // Everything but the look stays at its default; a test that needs more, like the cape's wind,
    // sets it on the returned copy.
    BodyContext dressed(bool girl) {
        BodyContext body;
        body.look = girl ? CharacterLook::girl() : CharacterLook::boy();
        return body;
    }
};

TEST_F(TopTest, EachTopDrawsInItsLayers) {
    for (MascotTop top : kAllMascotTops) {
        SCOPED_TRACE(mascotTopName(top).toStdString());
        const TopPainter& painter = topPainter(top);
        // The girl brings in the school skirt and the party tutu, which reach lower than the
        // shorts and so test the lower limit harder.
        const BodyContext body = dressed(true);

        restart();
        painter.paintBack(canvas, ink, body);
        EXPECT_EQ(!ops().empty(), top == MascotTop::superhero) << "back";

        restart();
        painter.paintBehindHead(canvas, ink);
        EXPECT_EQ(!ops().empty(), top == MascotTop::raincoat) << "behind the head";

        // Every top dresses the torso and the hips; the torso starts with the
        // shirt (or costume) in the top's colour.
        restart();
        painter.paintTorso(canvas, ink, body);
        // Stops here on an empty list, since the next line indexes into it.
        ASSERT_FALSE(ops().empty());
        EXPECT_EQ(ops()[0].fillColor(), painter.look().torsoColor);
        const double width = ops()[0].path.boundingRect().width();
        EXPECT_DOUBLE_EQ(width, top == MascotTop::pumpkin ? 50 : 36);

        restart();
        painter.paintHips(canvas, ink, body);
        ASSERT_FALSE(ops().empty());
        // Within the hips, the layer the legs end under.
        const QRectF hips = ops()[0].path.boundingRect();
        EXPECT_GE(hips.top(), -46);
        EXPECT_LE(hips.bottom(), -17);
        for (const PaintOp& op : ops()) EXPECT_TRUE(op.transform.isIdentity());
    }
}

TEST_F(TopTest, WhatTheGirlAndTheBoyWearOverTheHips) {
    struct Case {
        MascotTop top;
        bool girl;
        Argb color;
        const QPainterPath* shape;  // none: the tutu
    };
    // School uses one grey for skirt and trousers, so only the shape tells its two rows apart. The
    // T-shirt row has the girl in shorts because that top sets no skirtColor.
    const Case cases[] = {
        {MascotTop::party, true, 0xFFFF8FB8, nullptr},                 // the pink tutu
        {MascotTop::party, false, 0xFF34397E, &shortsPath()},          // navy shorts
        {MascotTop::school, true, 0xFF7C819C, &skirtPath()},           // the grey skirt
        {MascotTop::school, false, 0xFF7C819C, &shortsPath()},         // over grey trousers
        {MascotTop::superhero, true, palette::violet, &shortsPath()},  // briefs, never a skirt
        {MascotTop::tshirt, true, 0xFF34397E, &shortsPath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mascotTopName(c.top).toStdString() + (c.girl ? " girl" : " boy"));
        restart();
        topPainter(c.top).paintHips(canvas, ink, dressed(c.girl));
        ASSERT_EQ(ops().size(), 2u);
        EXPECT_EQ(ops()[0].fillColor(), c.color);
        EXPECT_EQ(ops()[1].penColor(), palette::ink);
        if (c.shape)
            EXPECT_EQ(ops()[0].path, *c.shape);
        else
            EXPECT_EQ(ops()[0].path.boundingRect(), QRectF(QPointF(-25, -44), QPointF(25, -22.5)));
    }
}

TEST_F(TopTest, PartyBowIsGoldForTheGirlAndTealForTheBoy) {
    for (const bool girl : {true, false}) {
        restart();
        // Calling paintDetails directly leaves out the torso, whose own ink outline would be
        // counted too.
        topPainter(MascotTop::party).paintDetails(canvas, ink, dressed(girl));
        // The bow is the one outlined shape: a fill followed by its ink outline.
        const auto outlines = strokesIn(palette::ink);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(outlines[0].path.boundingRect(), QRectF(QPointF(-8, -77), QPointF(8, -71.5)));
        const auto bow = opsWhere([&](const PaintOp& op) { return op.filled() && op.path == outlines[0].path; });
        ASSERT_EQ(bow.size(), 1u);
        EXPECT_EQ(bow[0].fillColor(), girl ? palette::gold : palette::teal);
    }
}

TEST_F(TopTest, WindSwingsTheCapeBackAndWidensIt) {
    struct Case {
        double wind, phase, angle, widen;
    };
    // The second case works out as 0.85 * 1 + 0.07 * 1 * sin(2 * pi / 4) = 0.92 radians, with a
    // width of 1 + 0.15 * 1 = 1.15.
    for (const Case c : {Case{0, 0, 0, 1}, Case{1, std::numbers::pi / 4, 0.92, 1.15}}) {
        restart();
        BodyContext body = dressed(false);
        body.pose.wind = c.wind;
        body.pose.windPhase = c.phase;
        topPainter(MascotTop::superhero).paintBack(canvas, ink, body);
        ASSERT_EQ(ops().size(), 2u);
        const QTransform t = ops()[0].transform;
        EXPECT_EQ(ops()[0].brush.style(), Qt::LinearGradientPattern);
        // The cape turns about the neck, so its origin stays put whatever the wind.
        EXPECT_TRUE(pointNear(t.map(QPointF(0, 0)), QPointF(0, -74)));
        // The first column is the rotated, widened x axis.
        EXPECT_NEAR(std::atan2(t.m12(), t.m11()), c.angle, 1e-12);
        EXPECT_NEAR(std::hypot(t.m11(), t.m12()), c.widen, 1e-12);
        // The cape keeps its length, as the scale is on x alone.
        EXPECT_NEAR(std::hypot(t.m21(), t.m22()), 1, 1e-12);
    }
}

TEST_F(TopTest, RaincoatHoodIsAYellowOvalAroundTheHead) {
    topPainter(MascotTop::raincoat).paintBehindHead(canvas, ink);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].fillColor(), 0xFFFFCB3D);
    EXPECT_EQ(ops()[0].path.boundingRect(), QRectF(QPointF(-38, -40), QPointF(38, 32)));
}

}  // namespace
}  // namespace zivo::buddy::paint

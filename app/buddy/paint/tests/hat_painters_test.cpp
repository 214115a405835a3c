/*
 * Paints hats onto a recording canvas and checks the recorded operations, then checks the star
 * outline by its corner points. Hat parts are picked out of ops() by colour, width or path, so a
 * changed colour or size in a painter can make a lookup here come back empty. Tests that paint in
 * a loop call restart() each round, so ops() holds one hat at a time.
 */
#include "app/buddy/paint/hat_painter.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/star_path.h"
#include "app/buddy/paint/tests/paint_test_support.h"

#include <numbers>

namespace zivo::buddy::paint {
namespace {

class HatTest : public PaintTest {
protected:
    BodyContext body;
};

TEST_F(HatTest, EveryHatLeavesTheTransformAsItFoundIt) {
    for (MascotHat hat : kAllMascotHats) {
        SCOPED_TRACE(mascotHatName(hat).toStdString());
        restart();
        canvas.translate(100, 200);
        canvas.scale(1.5, 1.5);
        const QTransform before = canvas.transform();
        hatPainter(hat).paint(canvas, ink, body);
        EXPECT_EQ(canvas.transform(), before);
        EXPECT_EQ(canvas.hasClipping(), false);
        // Drawn on the head: nothing above y -100 or below y 0 in the head frame.
        if (hat == MascotHat::none) continue;
        ASSERT_FALSE(ops().empty());
        QRectF drawn;
        // Device bounds are mapped back through the transform set before painting, which gives
        // head-frame units: device y 50 becomes (50 - 200) / 1.5 = -100.
        for (const PaintOp& op : ops()) drawn |= before.inverted().map(op.deviceBounds()).boundingRect();
        EXPECT_GT(drawn.top(), -100);
        EXPECT_LT(drawn.bottom(), 0);
    }
}

TEST_F(HatTest, NoHatDrawsNothing) {
    const QTransform before = canvas.transform();
    hatPainter(MascotHat::none).paint(canvas, ink, body);
    EXPECT_TRUE(ops().empty());
    EXPECT_EQ(canvas.transform(), before);
}

// The tail of the santa hat, found by its pompom (white, radius 7).
QTransform santaTailTransform(const std::vector<PaintOp>& ops) {
    for (const PaintOp& op : ops)
        if (op.filled() && op.fillColor() == palette::white && near(op.path.boundingRect().width(), 14))
            return op.transform;
    // A non-fatal failure: the caller carries on with the identity transform, but the test is
    // already marked as failed.
    ADD_FAILURE() << "no pompom";
    return {};
}

TEST_F(HatTest, SantaTailSwingsWithTheGaitByAtMostSixHundredths) {
    struct Case {
        double time, stride, angle;
    };
    // The angle is 0.06 * sin(3 * time + stride): time pi / 6 gives sin(pi / 2), the full swing,
    // and time 1 with stride 2 gives sin(5).
    for (const Case c : {Case{0, 0, 0}, Case{std::numbers::pi / 6, 0, 0.06}, Case{0, -std::numbers::pi / 2, -0.06},
                         Case{1, 2, 0.06 * std::sin(5.0)}}) {
        restart();
        body.time = c.time;
        body.pose.stridePhase = c.stride;
        hatPainter(MascotHat::santa).paint(canvas, ink, body);
        const QTransform t = santaTailTransform(ops());
        EXPECT_NEAR(std::atan2(t.m12(), t.m11()), c.angle, 1e-9);
        // Turned about the root of the tail.
        EXPECT_TRUE(pointNear(t.map(QPointF(-6, -50)), QPointF(-6, -50), 1e-9));
    }
}

TEST_F(HatTest, PartyStripesAreClippedToTheConeAndUnderItsOutline) {
    hatPainter(MascotHat::party).paint(canvas, ink, body);
    const auto stripes = strokesIn(palette::teal);
    ASSERT_EQ(stripes.size(), 1u);
    ASSERT_TRUE(stripes[0].clip.has_value());
    // The clip is the cone, placed like the cone.
    const auto cone = fillsIn(palette::violet);
    ASSERT_EQ(cone.size(), 1u);
    // The two checks bracket the clip: it must cover the cone's bounds, less 0.01 for rounding,
    // and be no more than 0.01 wider.
    EXPECT_TRUE(stripes[0].clip->boundingRect().contains(cone[0].deviceBounds().adjusted(0.01, 0.01, -0.01, -0.01)));
    EXPECT_LT(stripes[0].clip->boundingRect().width(), cone[0].deviceBounds().width() + 0.01);
    // The cone's outline comes again after the stripes, without a clip.
    std::size_t stripeAt = 0, lastOutline = 0;
    for (std::size_t i = 0; i < ops().size(); ++i) {
        if (ops()[i].stroked() && ops()[i].penColor() == palette::teal) stripeAt = i;
        // Comparing paths tells the cone's outline from other ink strokes. The last match counts,
        // because the cone may be outlined before the stripes too.
        if (ops()[i].stroked() && ops()[i].penColor() == palette::ink && ops()[i].path == cone[0].path) lastOutline = i;
    }
    EXPECT_GT(lastOutline, stripeAt);
    EXPECT_FALSE(ops()[lastOutline].clip.has_value());
}

TEST(StarPath, FivePointsStartingStraightUp) {
    const QPainterPath star = starPath(6, 2.6);
    ASSERT_EQ(star.elementCount(), 11);  // ten corners and the close
    EXPECT_TRUE(pointNear(star.elementAt(0), QPointF(0, -6), 1e-12));
    // Corners alternate between the radii 6 and 2.6 in steps of 36 degrees, so this inner one is
    // (2.6 * sin 36°, -2.6 * cos 36°).
    EXPECT_TRUE(pointNear(star.elementAt(1), QPointF(1.5282, -2.1034), 1e-4));
    EXPECT_TRUE(pointNear(star.elementAt(2),
                          QPointF(6 * std::cos(-std::numbers::pi / 10), 6 * std::sin(-std::numbers::pi / 10)), 1e-12));
}

}  // namespace
}  // namespace zivo::buddy::paint

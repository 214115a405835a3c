/*
 * Checks the accessory painters, the sparkle and the sticky note by the paint operations they
 * leave behind rather than by pixels. Each test sets fields of a body, paints one thing on the
 * fixture's canvas and reads the recorded operations back through ops(), opsWhere, fillsIn or
 * strokesIn. Where a test paints several cases it calls restart() before each one, so that the
 * operations read belong to that case alone. Several checks use ops()[0], so they depend on the
 * order in which a painter draws.
 */
#include "app/buddy/paint/accessory_painter.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/sparkle.h"
#include "app/buddy/paint/sticky_note.h"
#include "app/buddy/paint/tests/paint_test_support.h"

#include <numbers>

namespace zivo::buddy::paint {
namespace {

// One value for each paint call of an accessory painter, so a table can name the layer an
// accessory belongs to.
enum class Layer { behind, held, ground, neck, face };

class AccessoryTest : public PaintTest {
protected:
    // The hands mirror each other about x = 0, so a painter that picks the wrong one lands 40
    // units away.
    AccessoryTest() {
        body.frontHand = {20, -45};
        body.backHand = {-20, -45};
    }
    void paintLayer(MascotAccessory accessory, Layer layer) {
        const AccessoryPainter& painter = accessoryPainter(accessory);
        switch (layer) {
            case Layer::behind:
                return painter.paintBehind(canvas, ink, body);
            case Layer::held:
                return painter.paintHeld(canvas, ink, body);
            case Layer::ground:
                return painter.paintGround(canvas, ink, body);
            case Layer::neck:
                return painter.paintNeck(canvas, ink, body);
            case Layer::face:
                return painter.paintFace(canvas, ink, body);
        }
    }
    BodyContext body;
};

TEST_F(AccessoryTest, EachAccessoryDrawsInItsLayerOnly) {
    struct Case {
        MascotAccessory accessory;
        std::optional<Layer> layer;
        // The layer is empty for an accessory that draws nothing; the two flags are the expected
        // answers of held() and heldInBack().
        bool held, heldInBack;
    };
    const Case cases[] = {
        {MascotAccessory::none, std::nullopt, false, false},
        {MascotAccessory::sunglasses, Layer::face, false, false},
        {MascotAccessory::scarf, Layer::neck, false, false},
        {MascotAccessory::umbrella, Layer::held, true, false},
        {MascotAccessory::balloon, Layer::behind, false, false},
        {MascotAccessory::wand, Layer::held, true, false},
        {MascotAccessory::football, Layer::ground, false, false},
        {MascotAccessory::stickyPad, Layer::held, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mascotAccessoryName(c.accessory).toStdString());
        EXPECT_EQ(accessoryPainter(c.accessory).held(), c.held);
        EXPECT_EQ(accessoryPainter(c.accessory).heldInBack(), c.heldInBack);
        for (Layer layer : {Layer::behind, Layer::held, Layer::ground, Layer::neck, Layer::face}) {
            restart();
            const QTransform before = canvas.transform();
            paintLayer(c.accessory, layer);
            // An empty optional equals no layer, so for none all five calls must leave the list
            // empty. For the others exactly one layer may draw.
            EXPECT_EQ(!ops().empty(), c.layer == layer) << "layer " << int(layer);
            // A painter that left its transform behind would shift whatever is drawn after it.
            EXPECT_EQ(canvas.transform(), before);
        }
    }
}

TEST_F(AccessoryTest, HeldItemsFollowTheHeldHand) {
    for (const int side : {-1, 1}) {
        restart();
        // Side -1 must pick the back hand at (-20, -45) and side 1 the front hand at (20, -45).
        body.heldSide = side;
        accessoryPainter(MascotAccessory::umbrella).paintHeld(canvas, ink, body);
        // The shaft runs from the hand straight up the umbrella's length.
        const PaintOp& shaft = ops()[0];
        const QPointF hand = side < 0 ? body.backHand : body.frontHand;
        EXPECT_TRUE(pointNear(shaft.path.elementAt(0), hand));
        EXPECT_TRUE(pointNear(shaft.path.elementAt(1), hand + QPointF(0, -60)));
        EXPECT_DOUBLE_EQ(shaft.pen.widthF(), 7);
    }
}

TEST_F(AccessoryTest, ScarfEndTurnsWithTheWind) {
    struct Case {
        double wind, phase, angle;
    };
    for (const Case c : {Case{0, 0, 0.15}, Case{1, std::numbers::pi / 4, 1.27}}) {
        restart();
        body.pose.wind = c.wind;
        body.pose.windPhase = c.phase;
        accessoryPainter(MascotAccessory::scarf).paintNeck(canvas, ink, body);
        const QTransform t = ops()[0].transform;  // the loose end comes first
        // The first row of a pure rotation holds its cosine and sine, so atan2 gives back the
        // angle in radians.
        EXPECT_NEAR(std::atan2(t.m12(), t.m11()), c.angle, 1e-12);
        // The local origin has to stay at the same place in both cases, which shows that the end
        // turns about its fixed point and does not drift with the wind.
        EXPECT_TRUE(pointNear(t.map(QPointF(0, 0)), QPointF(-9, -75)));
    }
}

TEST_F(AccessoryTest, BalloonFloatsBehindAndAboveTheBackHandOnARipplingString) {
    body.time = 0;
    accessoryPainter(MascotAccessory::balloon).paintBehind(canvas, ink, body);
    // The string is found by its pen width of 1.3; a new width in the painter would leave this
    // list empty.
    const auto string = opsWhere([](const PaintOp& op) { return op.stroked() && near(op.pen.widthF(), 1.3); });
    ASSERT_EQ(string.size(), 4u);
    EXPECT_TRUE(pointNear(string[0].path.elementAt(0), body.backHand));
    // With the back hand at (-20, -45) the centre comes to (-38, -130).
    const QPointF centre = body.backHand + QPointF(-18, -85);
    // The string ends 20 below the centre, inside the knot (17 to 22 below).
    EXPECT_TRUE(pointNear(string[3].path.elementAt(1), centre + QPointF(0, 20)));
    // The middle points ripple sideways off the straight line.
    EXPECT_FALSE(near(string[0].path.elementAt(1).x, -20 + 0.25 * -18, 0.1));
    const auto knot = fillsIn(palette::violet);
    ASSERT_EQ(knot.size(), 1u);
    EXPECT_TRUE(pointNear(knot[0].deviceOrigin(), centre));
    // These bounds are in the balloon's own space, before the transform, so they are measured from
    // its centre.
    EXPECT_EQ(knot[0].path.boundingRect(), QRectF(QPointF(-3, 17), QPointF(3, 22)));
    // The radial gradient tells the balloon's body from its plainly filled knot.
    const auto balloon = opsWhere([](const PaintOp& op) { return op.brush.style() == Qt::RadialGradientPattern; });
    ASSERT_EQ(balloon.size(), 1u);
    EXPECT_EQ(balloon[0].path.boundingRect(), QRectF(-15, -18, 30, 36));
}

TEST_F(AccessoryTest, DribbledFootballTouchesTheGroundFourTimesAStride) {
    body.pose.running = true;
    body.pose.bodyY = -6;  // a hop: the ball stays on the ground
    // At 0 and pi/2 the sine of 2g is zero and the ball rests with its centre 8 above the ground;
    // at pi/4 it peaks at 12. Over a full turn of 2 pi the sine returns to zero four times, hence
    // the four touches. The phase of 1 checks a point between.
    for (const double g : {0.0, std::numbers::pi / 4, std::numbers::pi / 2, 1.0}) {
        restart();
        body.pose.stridePhase = g;
        accessoryPainter(MascotAccessory::football).paintGround(canvas, ink, body);
        const QPointF centre = ops()[0].deviceOrigin();
        // The figure frame is lifted by bodyY: its ground line is at y = 6.
        EXPECT_NEAR(6 - centre.y(), 8 + 4 * std::abs(std::sin(2 * g)), 1e-9);
        EXPECT_NEAR(centre.x(), 30 + 3 * std::sin(g), 1e-9);
    }
    // Standing: on the back side while the feet point out, on the facing side in profile.
    body.pose.running = false;
    // Without the hop the ground line is back at y = 0, so the resting centre is at y = -8.
    body.pose.bodyY = 0;
    for (const auto& [feetOut, x] : {std::pair{1.0, -27.0}, std::pair{0.0, 27.0}}) {
        restart();
        body.pose.feetOut = feetOut;
        accessoryPainter(MascotAccessory::football).paintGround(canvas, ink, body);
        EXPECT_TRUE(pointNear(ops()[0].deviceOrigin(), QPointF(x, -8)));
    }
    // The patches show only inside the ball.
    const auto patches = fillsIn(palette::ink);
    ASSERT_FALSE(patches.empty());
    EXPECT_TRUE(patches[0].clip.has_value());
}

TEST_F(AccessoryTest, WandSparklesBlinkOffWhileTheirSineIsNegative) {
    body.heldSide = 1;
    const auto sparkles = [this](double t) {
        restart();
        body.time = t;
        accessoryPainter(MascotAccessory::wand).paintHeld(canvas, ink, body);
        return int(opsWhere([](const PaintOp& op) {
                       // A sparkle is known by its path: one move and four curves stored as three
                       // elements each make 13. Closing adds none, since the last curve ends at
                       // the start.
                       return op.filled() && !op.stroked() && op.path.elementCount() == 13;
                   }).size());
    };
    // sin(2.4t + 2.1i) for i = 0, 1, 2 at t = 0: 0, 0.86, -0.87 -> one sparkle (i = 1).
    EXPECT_EQ(sparkles(0), 1);
    // At t = 0.4: 0.82, 0.08, -0.90 -> two.
    EXPECT_EQ(sparkles(0.4), 2);
}

using SparkleTest = PaintTest;

TEST_F(SparkleTest, SizeScalesAnEightUnitTwinkleAndTinyDrawsNothing) {
    // The limit itself still draws nothing; only a size above 0.01 does.
    paintSparkle(canvas, ink, color(palette::gold), 0.01);
    EXPECT_TRUE(ops().empty());
    paintSparkle(canvas, ink, color(palette::gold), 1);
    ASSERT_EQ(ops().size(), 1u);
    // The bounds equal the tips exactly, so neither a curve nor an outline may reach past them.
    EXPECT_EQ(ops()[0].deviceBounds(), QRectF(-4, -4, 8, 8));
    EXPECT_FALSE(ops()[0].stroked());
}

TEST_F(SparkleTest, StickyNoteEdgeIsItsSize) {
    paintStickyNote(canvas, ink, 24);
    ASSERT_FALSE(ops().empty());
    // The first operation has to be the yellow sheet, whose bounds carry no pen width and so
    // measure the bare edge.
    EXPECT_EQ(ops()[0].fillColor(), 0xFFFFE066);
    EXPECT_NEAR(ops()[0].deviceBounds().width(), 24, 1e-9);
    EXPECT_NEAR(ops()[0].deviceBounds().height(), 24, 1e-9);
    // The glue strip is framed by a second, thinner outline.
    const auto outlines = strokesIn(palette::ink);
    ASSERT_EQ(outlines.size(), 2u);
    // The pen width is in the note's scaled space; times m11 it is the width on the device. At
    // size 24 the scale is 24/14 and the pen is thinned by the same factor, which gives 1.6 again.
    EXPECT_NEAR(outlines[1].pen.widthF() * outlines[1].transform.m11(), 1.6, 1e-9);
}

TEST_F(SparkleTest, StickyNoteLinesKeepTheirWeightWhenBigAndThinWhenSmall) {
    struct Case {
        double size;
        double outline;  // on the device, first ink outline
        double writing;
    };
    // Size 84 has scale 6, so a pen of 0.4 comes out at 2.4. Size 7 has scale 0.5 and the pen is
    // not thickened to make up for it, so 2.4 comes out at 1.2 and the writing at 0.55.
    for (const Case c : {Case{14, 2.4, 1.1}, Case{40.32, 2.4, 1.1}, Case{84, 2.4, 1.1}, Case{7, 1.2, 0.55}}) {
        SCOPED_TRACE(c.size);
        restart();
        paintStickyNote(canvas, ink, c.size);
        const auto device = [](const PaintOp& op) { return op.pen.widthF() * op.transform.m11(); };
        const auto outlines = strokesIn(palette::ink);
        ASSERT_EQ(outlines.size(), 2u);
        EXPECT_NEAR(device(outlines[0]), c.outline, 1e-9);
        const auto writing = strokesIn(0xFFB79A2E);
        ASSERT_EQ(writing.size(), 2u);
        EXPECT_NEAR(device(writing[0]), c.writing, 1e-9);
    }
}

}  // namespace
}  // namespace zivo::buddy::paint

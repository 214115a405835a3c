/*
 * Checks the drawing helpers of MascotInk one call at a time through the operations they record.
 * An outlined shape records two operations, the fill and then its ink line, while an outlined
 * stroke lays the ink line first. Tests index into ops() by that order, so a helper that draws one
 * step more or less shifts the later indices.
 */
#include "app/buddy/paint/mascot_ink.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/tests/paint_test_support.h"

namespace zivo::buddy::paint {
namespace {

using InkTest = PaintTest;

TEST_F(InkTest, OutlinedShapesFillThenStrokeInInk) {
    ink.circle(canvas, {10, 20}, color(palette::gold), 5);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].fillColor(), palette::gold);
    EXPECT_FALSE(ops()[0].stroked());
    EXPECT_EQ(ops()[1].penColor(), palette::ink);
    EXPECT_EQ(ops()[1].pen.widthF(), 2.4);
    EXPECT_EQ(ops()[1].pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(ops()[1].pen.joinStyle(), Qt::RoundJoin);
    EXPECT_FALSE(ops()[1].filled());
    // The outline follows the same path as the fill, radius 5 around (10, 20), so half of the
    // pen's width falls outside the shape.
    EXPECT_EQ(ops()[1].path.boundingRect(), QRectF(5, 15, 10, 10));
}

TEST_F(InkTest, UnoutlinedCircleDrawsNoInk) {
    ink.circle(canvas, {0, 0}, color(palette::teal), 3, /*outlined=*/false);
    ink.shape(canvas, QPainterPath(QPointF(1, 1)), color(palette::teal), /*outlined=*/false);
    EXPECT_TRUE(strokesIn(palette::ink).empty());
    EXPECT_EQ(fillsIn(palette::teal).size(), 2u);
}

TEST_F(InkTest, OutlinedStrokeLaysAWiderInkLineUnderTheColour) {
    ink.outlinedStroke(canvas, {0, 0}, {0, 10}, color(palette::coral), 9);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].penColor(), palette::ink);
    // The ink shows 2.4 on either side of the coloured line: 9 + 2 * 2.4 = 13.8.
    EXPECT_DOUBLE_EQ(ops()[0].pen.widthF(), 13.8);
    EXPECT_EQ(ops()[1].penColor(), palette::coral);
    EXPECT_DOUBLE_EQ(ops()[1].pen.widthF(), 9);

    restart();
    ink.stroke(canvas, {0, 0}, {0, 10}, color(palette::coral), 9);
    ASSERT_EQ(ops().size(), 1u);
    EXPECT_EQ(ops()[0].penColor(), palette::coral);
}

TEST_F(InkTest, OutlinePathTakesItsWidthOrTheStandardOne) {
    QPainterPath path(QPointF(0, 0));
    path.lineTo(5, 5);
    ink.outlinePath(canvas, path);
    ink.outlinePath(canvas, path, 2.2);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_DOUBLE_EQ(ops()[0].pen.widthF(), 2.4);
    EXPECT_DOUBLE_EQ(ops()[1].pen.widthF(), 2.2);
}

TEST_F(InkTest, EachCallSetsItsOwnColourWidthAndShader) {
    QLinearGradient gradient(0, 0, 10, 0);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    QPainterPath square;
    square.addRect(0, 0, 10, 10);
    ink.strokePath(canvas, square, color(palette::teal), 7);
    ink.shaderShape(canvas, square, QBrush(gradient));
    ink.rrect(canvas, RoundedRect::uniform(QRectF(0, 0, 10, 10), 2), color(palette::gold));
    ink.oval(canvas, QRectF(0, 0, 4, 2), color(palette::violet));
    // One operation for strokePath, then a fill and an outline each for the square, the rounded
    // rectangle and the oval: indices 0, 1-2, 3-4 and 5-6.
    ASSERT_EQ(ops().size(), 7u);
    EXPECT_DOUBLE_EQ(ops()[0].pen.widthF(), 7);
    EXPECT_EQ(ops()[1].brush.style(), Qt::LinearGradientPattern);
    EXPECT_FALSE(ops()[1].stroked());
    // Back to the standard width: the 7 of the first call must not carry over, nor the gradient
    // into the solid fill that follows.
    EXPECT_DOUBLE_EQ(ops()[2].pen.widthF(), 2.4);
    EXPECT_EQ(ops()[2].penColor(), palette::ink);
    EXPECT_EQ(ops()[3].brush.style(), Qt::SolidPattern);
    EXPECT_EQ(ops()[3].fillColor(), palette::gold);
    EXPECT_EQ(ops()[5].fillColor(), palette::violet);
    EXPECT_EQ(ops()[6].penColor(), palette::ink);
}

TEST_F(InkTest, NoWidthDrawsNoLine) {
    // The canvas would turn a zero-width pen into a one-pixel hairline.
    ink.stroke(canvas, {0, 0}, {5, 5}, color(palette::ink), 0);
    // NaN compares false with every number, so a plain test for width <= 0 would let it through.
    ink.stroke(canvas, {0, 0}, {5, 5}, color(palette::ink), std::nan(""));
    EXPECT_TRUE(ops().empty());
}

}  // namespace
}  // namespace zivo::buddy::paint

/*
 * Checks traced outlines by geometry rather than stored coordinates: distance from a known circle,
 * spacing, bounding box, direction and movement along normals. Most tests build twice or more with
 * one builder, so they also exercise its reused arrays. Exact point equality is used where two
 * calls must follow the same arithmetic, tolerances where the grid or the field shifts the edge.
 */
#include "app/window/outline/blob_builder.h"
#include "app/window/outline/blob_field.h"
#include "app/window/outline/workspace_lobes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zivo::window {

// Lobes print in their own text form in failure messages.
void PrintTo(const Lobe& lobe, std::ostream* os) {
    *os << lobe.toString().toStdString();
}

namespace {

// Twice the signed area, with the last point joined to the first. With y pointing down a positive
// sum means clockwise: (0,0), (1,0), (1,1), (0,1) gives 2.
double shoelace(const std::vector<QPointF>& points) {
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF a = points[i], b = points[(i + 1) % points.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

Lobe circle(double x, double y, double r) {
    return Lobe{{x, y}, r, r, 2};
}

TEST(BlobBuilderTest, OneCircleGivesEvenlySpacedPointsOnItStartingAtTheRight) {
    BlobBuilder builder;
    const std::vector<Lobe> lobes{circle(200, 150, 80)};
    const BlobGeometry blob = builder.build(lobes);
    ASSERT_EQ(blob.points.size(), 180u);
    for (const QPointF& p : blob.points) EXPECT_NEAR(std::hypot(p.x() - 200, p.y() - 150), 80, 0.05);
    EXPECT_NEAR(blob.points[0].x(), 280, 0.05);
    // The first point may sit a little above or below the rightmost spot. An offset of 1.5 along
    // the edge changes x by only about 1.5² / 160 = 0.014, so x can keep the tight bound.
    EXPECT_NEAR(blob.points[0].y(), 150, 1.5);
    // The arc length per point, about 2.79; the 5 percent tolerance leaves room for chords being
    // shorter than arcs.
    const double step = 2 * M_PI * 80 / 180;
    for (std::size_t i = 0; i < blob.points.size(); ++i) {
        const QPointF d = blob.points[(i + 1) % 180] - blob.points[i];
        EXPECT_NEAR(std::hypot(d.x(), d.y()), step, 0.05 * step) << "segment " << i;
    }
    EXPECT_NEAR(blob.bounds.width(), 160, 0.1);
    EXPECT_EQ(blob.toPoints().size(), 360u);
    EXPECT_EQ(blob.toPoints()[2], blob.points[1].x());
    EXPECT_EQ(blob.toPoints()[3], blob.points[1].y());
}

TEST(BlobBuilderTest, UnusableLobesAreSkippedAndAloneGiveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One broken value per lobe: a zero radius, one below the 1e-6 limit, a non-finite centre
    // coordinate on either axis, and a non-finite radius on either axis.
    const std::vector<Lobe> unusable{
        Lobe{{10, 10}, 0, 40, 2},   Lobe{{10, 10}, 40, 1e-7, 2}, Lobe{{nan, 10}, 40, 40, 2},
        Lobe{{10, inf}, 40, 40, 2}, Lobe{{10, 10}, nan, 40, 2},  Lobe{{10, 10}, 40, inf, 2},
    };
    BlobBuilder builder;
    const BlobGeometry alone = builder.build(std::vector<Lobe>{circle(100, 100, 50)});
    for (const Lobe& bad : unusable) {
        SCOPED_TRACE(bad.toString().toStdString());
        EXPECT_TRUE(builder.build(std::vector<Lobe>{bad}).isEmpty());
        // The bad lobe comes first, so the good one must still give exactly the outline it gives
        // alone.
        const BlobGeometry mixed = builder.build(std::vector<Lobe>{bad, circle(100, 100, 50)});
        EXPECT_EQ(mixed.points, alone.points);
    }
    EXPECT_TRUE(builder.build(unusable).isEmpty());
    EXPECT_TRUE(builder.build(std::vector<Lobe>{}).isEmpty());
}

TEST(BlobBuilderTest, BadExponentsCountAsEllipses) {
    BlobBuilder builder;
    const BlobGeometry ellipse = builder.build(std::vector<Lobe>{Lobe{{50, 60}, 40, 30, 2}});
    // 0.5 itself is rejected, since an exponent must be above it. The replacement is exactly 2,
    // hence equality without a tolerance.
    for (const double n :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.5, -3.0}) {
        EXPECT_EQ(builder.build(std::vector<Lobe>{Lobe{{50, 60}, 40, 30, n}}).points, ellipse.points) << n;
    }
}

TEST(BlobBuilderTest, PointCountIsExactFromThreeOn) {
    BlobBuilder builder;
    const std::vector<Lobe> lobes{circle(0, 0, 30)};
    EXPECT_TRUE(builder.build(lobes, {.outlinePoints = 2}).isEmpty());
    EXPECT_TRUE(builder.build(lobes, {.outlinePoints = -5}).isEmpty());
    EXPECT_EQ(builder.build(lobes, {.outlinePoints = 3}).points.size(), 3u);
    EXPECT_EQ(builder.build(lobes, {.outlinePoints = 64}).points.size(), 64u);
}

TEST(BlobBuilderTest, OfTwoCirclesFarApartOnlyTheLargerIsTraced) {
    BlobBuilder builder;
    const BlobGeometry blob = builder.build(std::vector<Lobe>{circle(0, 0, 20), circle(500, 0, 60)});
    ASSERT_EQ(blob.points.size(), 180u);
    // The small circle still adds (20 / 440)², about 0.002, at the near side of the large one,
    // which pushes the edge out by about 0.06. The bound is therefore wider than for a lone
    // circle.
    for (const QPointF& p : blob.points) EXPECT_NEAR(std::hypot(p.x() - 500, p.y()), 60, 0.5);
}

TEST(BlobBuilderTest, OverlappingCirclesMergeIntoOneWiderOutline) {
    BlobBuilder builder;
    const BlobGeometry blob = builder.build(std::vector<Lobe>{circle(100, 100, 40), circle(160, 100, 40)});
    ASSERT_EQ(blob.points.size(), 180u);
    // Wider than the two circles side by side: the fields add up.
    EXPECT_GT(blob.bounds.width(), 60 + 80);
    // Halfway between the centres the sum 2 * 1600 / (900 + dy²) falls to 1 at dy of about 48, so
    // the merged shape is taller than one circle.
    EXPECT_GT(blob.bounds.height(), 80);
    // One outline around both: it passes between the centres above and below.
    EXPECT_LT(blob.bounds.left(), 60);
    EXPECT_GT(blob.bounds.right(), 200);
}

TEST(BlobBuilderTest, OutlineRunsClockwiseWhateverTheLobeOrder) {
    BlobBuilder builder;
    const auto lobes = workspaceLobes({1100, 760});
    std::vector<Lobe> order(lobes.begin(), lobes.end());
    std::vector<std::vector<QPointF>> results;
    for (int i = 0; i < 3; ++i) {
        const BlobGeometry blob = builder.build(order);
        EXPECT_GT(shoelace(blob.points), 0);
        std::rotate(order.begin(), order.begin() + 1, order.end());
    }
    // Three rotations restore the first order; the reversal adds a cyclic order that rotating
    // cannot reach.
    std::reverse(order.begin(), order.end());
    EXPECT_GT(shoelace(builder.build(order).points), 0);
}

TEST(BlobBuilderTest, WobbleMovesPointsAlongTheirNormalsWithinTheLocalSize) {
    BlobBuilder builder;
    const auto array = workspaceLobes({1100, 760});
    const std::vector<Lobe> lobes(array.begin(), array.end());
    const BlobGeometry still = builder.build(lobes);
    // Without wobble the phase must have no effect at all.
    EXPECT_EQ(builder.build(lobes, {.phase = 2.5}).points, still.points);

    // A separate field with the same lobes supplies the local size that limits each shift.
    BlobField field;
    field.load(lobes);
    for (const double wobble : {0.05, -0.03}) {
        const BlobGeometry moved = builder.build(lobes, {.phase = 1.7, .wobble = wobble});
        ASSERT_EQ(moved.points.size(), still.points.size());
        double largest = 0;
        for (std::size_t i = 0; i < still.points.size(); ++i) {
            const QPointF p = still.points[i];
            const QPointF d = moved.points[i] - p;
            const double distance = std::hypot(d.x(), d.y());
            EXPECT_LE(distance, field.localSize(p.x(), p.y()) * std::abs(wobble) + 1e-9) << i;
            // Along the normal: perpendicular to the neighbours' chord.
            const QPointF t = still.points[(i + 1) % 180] - still.points[(i + 179) % 180];
            // The dot product grows with the chord's length, so the tolerance does too.
            EXPECT_NEAR(d.x() * t.x() + d.y() * t.y(), 0, 1e-6 * std::hypot(t.x(), t.y()) + 1e-9);
            largest = std::max(largest, distance);
        }
        // Points that never moved would pass the checks above, so at least one has to move by more
        // than a point.
        EXPECT_GT(largest, 1.0);
    }
}

TEST(BlobBuilderTest, ResultsStayValidAfterTheNextBuild) {
    BlobBuilder builder;
    const BlobGeometry first = builder.build(std::vector<Lobe>{circle(0, 0, 30)});
    const std::vector<QPointF> copy = first.points;
    // Nine lobes exceed the eight slots a field starts with, so this call makes its arrays grow.
    // The small circle built afterwards must not pick up anything from it.
    builder.build(std::vector<Lobe>{circle(10, 10, 300), circle(400, 20, 100), circle(0, 0, 5), circle(1, 1, 1),
                                    circle(2, 2, 2), circle(3, 3, 3), circle(4, 4, 4), circle(5, 5, 5),
                                    circle(6, 6, 6)});
    EXPECT_EQ(first.points, copy);
    EXPECT_EQ(builder.build(std::vector<Lobe>{circle(0, 0, 30)}).points, copy);
}

}  // namespace
}  // namespace zivo::window

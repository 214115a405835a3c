/*
 * Checks the stroking function against geometry worked out independently. Each shape is held both
 * as a path, which is stroked, and as an exact distance function, from which the expected coverage
 * of a pixel is sampled. Further tests pin down how the pen's colour mixes with what is under it,
 * how a pen thinner than a pixel behaves, and which input is refused without touching the image.
 */
#include "app/ui/stroke_over.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace zivo::ui {
namespace {

const QRgb kUnder = qPremultiply(qRgba(20, 60, 200, 255));
// Alpha 170 is two thirds of 255, so premultiplied red is 170 and blue about 27, the numbers the
// colour test below relies on.
const QRgb kPen = qPremultiply(qRgba(255, 240, 40, 170));

QImage canvas() {
    QImage image(120, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(kUnder);
    return image;
}

double segmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF v = b - a, w = p - a;
    // Clamping makes points past an end measure to that end, which gives the line round caps. From
    // (0, 0) to (10, 0), the point (13, 4) gives 1.3, clamped to 1, and so a distance of 5. The
    // ends must differ, or this divides by zero.
    const double t = std::clamp(QPointF::dotProduct(w, v) / QPointF::dotProduct(v, v), 0.0, 1.0);
    const QPointF e = w - t * v;
    return std::hypot(e.x(), e.y());
}

// A shape both as a path and as its exact distance from a point.
struct Shape {
    const char* name;
    QPainterPath path;
    std::function<double(QPointF)> distance;
};

// The distance is to the outline, not the disc: the centre of a circle of radius 25 is 25 away
// from it.
Shape circle(const char* name, QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return {name, path, [=](QPointF p) {
                const QPointF d = p - centre;
                return std::abs(std::hypot(d.x(), d.y()) - radius);
            }};
}

Shape line(const char* name, QPointF a, QPointF b) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    return {name, path, [=](QPointF p) { return segmentDistance(p, a, b); }};
}

// How much of pixel (x, y) lies within width / 2 of the shape, from 16 × 16
// samples.
double exactCoverage(const Shape& shape, double width, int x, int y) {
    // No point of a pixel lies farther than 0.71 from its centre.
    if (shape.distance(QPointF(x + 0.5, y + 0.5)) > width / 2 + 0.75) return 0;
    int inside = 0;
    // Samples sit at the middle of each sixteenth, from 1/32 to 31/32 of the pixel, so none falls
    // on its border.
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j)
            inside += shape.distance(QPointF(x + (i + 0.5) / 16, y + (j + 0.5) / 16)) <= width / 2;
    }
    return inside / 256.0;
}

TEST(StrokeOverTest, EachPixelGetsAboutTheAreaThePenCovers) {
    // The last circle reaches past the left and top edges, so strokes that are partly outside the
    // image are measured too.
    const Shape shapes[] = {circle("circle", {60, 45}, 30.3), line("along a row", {15, 30}, {100, 30.3}),
                            line("aslant", {20, 80}, {95, 10.5}), circle("off the corner", {5, 4}, 25)};
    for (const Shape& shape : shapes) {
        for (const double width : {1.0, 1.3, 2.6, 5.0}) {
            QImage image(120, 90, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            ASSERT_TRUE(strokePathOver(image, shape.path, width, 0xFFFFFFFF)) << shape.name << " " << width;
            double largest = 0, ink = 0, exactInk = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // White on opaque black makes the red channel the coverage itself: 255 is 1
                    // and 0 is none.
                    const double ours = qRed(image.pixel(x, y)) / 255.0, exact = exactCoverage(shape, width, x, y);
                    largest = std::max(largest, std::abs(ours - exact));
                    ink += ours;
                    exactInk += exact;
                }
            }
            // Aslant and at a round end, the area differs from what the
            // distance gives by a little; the ink is the same.
            EXPECT_LE(largest, 0.15) << shape.name << " " << width;
            // The sum catches a pen that is slightly too wide or too thin everywhere, which the
            // looser limit for single pixels would let through.
            EXPECT_NEAR(ink / exactInk, 1.0, 0.01) << shape.name << " " << width;
        }
    }
}

TEST(StrokeOverTest, TheColourIsLaidOverWhatIsUnder) {
    QImage image = canvas();
    // Three wide around y = 20.5 spans 19 to 22, so rows 19 to 21 are wholly covered while rows 17
    // and 23 stay clear.
    ASSERT_TRUE(strokePathOver(image, line("", {10, 20.5}, {60, 20.5}).path, 3, kPen));
    // Wholly covered: two thirds of the pen's colour over the blue.
    const QRgb covered = image.pixel(30, 20);
    EXPECT_NEAR(qRed(covered), 170 + 20 / 3, 1);
    EXPECT_NEAR(qBlue(covered), 27 + 200 / 3, 1);
    EXPECT_EQ(qAlpha(covered), 255);
    EXPECT_EQ(image.pixel(30, 17), kUnder);
    EXPECT_EQ(image.pixel(30, 23), kUnder);
}

TEST(StrokeOverTest, AThinPenNeverCoversAPixelWholly) {
    QImage image = canvas();
    const QRgb white = 0xFFFFFFFF;
    // The pen spans 20.25 to 20.75, inside row 20 alone, so red there is about (255 + 20) / 2 =
    // 137.
    ASSERT_TRUE(strokePathOver(image, line("", {10, 20.5}, {60, 20.5}).path, 0.5, white));
    // Half a pixel wide through the pixels' centres: half white.
    EXPECT_NEAR(qRed(image.pixel(30, 20)), (255 + qRed(kUnder)) / 2, 2);
    EXPECT_EQ(image.pixel(30, 19), kUnder);
    EXPECT_EQ(image.pixel(30, 21), kUnder);
}

TEST(StrokeOverTest, BadInputLeavesTheTargetUntouched) {
    const QPainterPath aslant = line("", {10, 10}, {50, 40}).path;
    QPainterPath huge;
    huge.moveTo(10, 10);
    // Only a control point is out of range; both ends lie inside the image, so checking the ends
    // alone would not be enough.
    huge.cubicTo(20, 20, 1e9, 30, 40, 40);
    struct Case {
        const char* name;
        QPainterPath path;
        double width;
    };
    const Case cases[] = {{"no width", aslant, 0},
                          {"width not a number", aslant, std::numeric_limits<double>::quiet_NaN()},
                          {"infinite width", aslant, std::numeric_limits<double>::infinity()},
                          {"point beyond the limits", huge, 1}};
    for (const Case& c : cases) {
        QImage image = canvas();
        EXPECT_FALSE(strokePathOver(image, c.path, c.width, kPen)) << c.name;
        EXPECT_EQ(image, canvas()) << c.name;
    }
    QImage rgb(20, 20, QImage::Format_RGB32);
    rgb.fill(Qt::blue);
    // QImage shares its pixels until one copy is written to, so this keeps the old contents even
    // if the call were to draw.
    const QImage before = rgb;
    EXPECT_FALSE(strokePathOver(rgb, aslant, 1, kPen));
    EXPECT_EQ(rgb, before);

    QImage image = canvas();
    // An empty path is valid input: the call succeeds and draws nothing.
    EXPECT_TRUE(strokePathOver(image, QPainterPath(), 1, kPen));
    EXPECT_EQ(image, canvas());
}

}  // namespace
}  // namespace zivo::ui

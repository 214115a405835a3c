#include "app/window/stretched_fill.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zivo::window {
namespace {

// A small texture of different colours. Its red turns at every texel, so a
// colour carried on past its texel shows.
QImage texture() {
    QImage image(12, 9, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = 150 + 8 * x;
            image.setPixel(x, y, qPremultiply(qRgba(x % 2 ? 220 : 40, 250 - 25 * y, 120, alpha)));
        }
    }
    return image;
}

QImage background(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(qPremultiply(qRgba(10, 60, 200, 100)));
    return image;
}

int largestDifference(const QImage& a, const QImage& b, const QRect& where) {
    int largest = 0;
    for (int y = where.top(); y <= where.bottom(); ++y) {
        for (int x = where.left(); x <= where.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int shift : {0, 8, 16, 24})
                largest = std::max(largest, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    }
    return largest;
}

// The painter's own Source fill with a smoothly stretched texture brush: the
// picture the fill must give.
QImage paintedByQt(const QPainterPath& path, const QImage& tex, const QRectF& area, QSize size) {
    QImage image = background(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QBrush brush(tex);
    brush.setTransform(QTransform::fromTranslate(area.left(), area.top())
                           .scale(area.width() / tex.width(), area.height() / tex.height()));
    painter.fillPath(path, brush);
    return image;
}

TEST(StretchedFillTest, GivesThePaintersSourceFillWithASmoothBrush) {
    const QImage tex = texture();
    struct Case {
        const char* name;
        QRectF area;     // a texel or more past the path: the brush never tiles
        QPointF centre;  // of the path, an ellipse
    };
    // Stretched by several factors, so that texels end within and between
    // the four pixels written at a time; and a path that runs off the
    // target's corner, where only the columns on the target are stretched.
    const Case cases[] = {{"six times", QRectF(-6, -6, 72, 54), QPointF(32, 24)},
                          {"four times", QRectF(8.5, 5.25, 48, 36), QPointF(32, 24)},
                          {"under four times", QRectF(10, 8.75, 44, 31), QPointF(32, 24)},
                          {"off the target", QRectF(-25, -20, 72, 54), QPointF(4, 3)}};
    for (const Case& c : cases) {
        QPainterPath path;
        path.addEllipse(c.centre, 17.3, 11.6);
        QImage ours = background({64, 48});
        ASSERT_TRUE(fillPathStretched(ours, path, tex, c.area)) << c.name;
        const QImage theirs = paintedByQt(path, tex, c.area, {64, 48});
        EXPECT_LE(largestDifference(ours, theirs, ours.rect()), 4) << c.name;
        // Outside the path, the pixels are left as they were.
        EXPECT_EQ(ours.pixel(63, 47), background({1, 1}).pixel(0, 0)) << c.name;
    }
}

TEST(StretchedFillTest, APathBesideTheTargetLeavesItUntouched) {
    QPainterPath path;
    path.addEllipse(QPointF(-40, 20), 10, 10);
    QImage image = background({64, 48});
    EXPECT_TRUE(fillPathStretched(image, path, texture(), QRectF(-60, 0, 48, 36)));
    EXPECT_EQ(image, background({64, 48}));
}

TEST(StretchedFillTest, BeyondTheTextureItsEdgeColourHolds) {
    const QImage tex = texture();
    QPainterPath path;
    path.addRect(QRectF(0, 0, 64, 48));
    QImage image = background({64, 48});
    ASSERT_TRUE(fillPathStretched(image, path, tex, QRectF(20, 10, 24, 18)));
    EXPECT_EQ(image.pixel(0, 0), tex.pixel(0, 0));
    EXPECT_EQ(image.pixel(63, 47), tex.pixel(11, 8));
    EXPECT_EQ(image.pixel(63, 0), tex.pixel(11, 0));
}

TEST(StretchedFillTest, OtherFormatsLeaveTheTargetUntouched) {
    QPainterPath path;
    path.addRect(QRectF(0, 0, 10, 10));
    const QImage tex = texture();
    QImage rgb(20, 20, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    const QImage before = rgb;
    EXPECT_FALSE(fillPathStretched(rgb, path, tex, QRectF(0, 0, 20, 20)));
    EXPECT_EQ(rgb, before);
    QImage target = background({20, 20});
    EXPECT_FALSE(fillPathStretched(target, path, tex.convertToFormat(QImage::Format_RGB32), QRectF(0, 0, 20, 20)));
    EXPECT_FALSE(fillPathStretched(target, path, tex, QRectF(0, 0, 0, 20)));
    EXPECT_EQ(target, background({20, 20}));
}

}  // namespace
}  // namespace zivo::window

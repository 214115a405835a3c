#include "app/buddy/paint/paint_mouth_shape.h"
#include "testing/qt/test_fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zivo::buddy {
namespace {

const QColor kSkin = QColor::fromRgba(0xFFDDA077);
constexpr QRgb kInside = 0xFF6B1F3D;
constexpr QRgb kLine = 0xFF5E2A26;
constexpr QRgb kWhite = 0xFFFFFFFF;

// A 200 x 200 picture with the mouth at its centre and a unit of 100 pixels.
QImage paintMouth(const MouthShape& shape, std::optional<QRectF> patchRect = std::nullopt, double unit = 100) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(100, 100);
    paintMouthShape(painter, shape, kSkin, unit, patchRect);
    painter.end();
    return image;
}

bool near(QRgb actual, QRgb expected) {
    const auto close = [](int a, int b) { return std::abs(a - b) <= 6; };
    return close(qAlpha(actual), qAlpha(expected)) && close(qRed(actual), qRed(expected)) &&
           close(qGreen(actual), qGreen(expected)) && close(qBlue(actual), qBlue(expected));
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, QRgb expected) {
    const QRgb actual = image.pixel(x, y);
    if (near(actual, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << actual
                                         << ", expected " << expected;
}

TEST(PaintMouthShape, OpenMouthShowsItsInsideTeethAndOutline) {
    // open at full openness: a box 62 x 60 centred 7 below the origin, no teeth.
    const QImage open = paintMouth({Viseme::open, 1});
    EXPECT_TRUE(pixelIs(open, 100, 96, kInside));
    EXPECT_TRUE(pixelIs(open, 100, 84, kInside));
    // wide: a white band over the top 32 % of a 80 x 38 box (top edge at y 88).
    const QImage wide = paintMouth({Viseme::wide, 1});
    EXPECT_TRUE(pixelIs(wide, 100, 97, kWhite));
    EXPECT_TRUE(pixelIs(wide, 100, 106, kInside));
    // round: an oval, outlined at its left edge (x = 100 - 21).
    const QImage round = paintMouth({Viseme::round, 1});
    EXPECT_TRUE(pixelIs(round, 79, 107, kLine));
    EXPECT_TRUE(pixelIs(round, 100, 95, kInside));
}

TEST(PaintMouthShape, BarelyOpenOrPressedLipsDrawAClosedLine) {
    // Openness 0.05 on an open viseme: the closed curve, lowest (y 9.5) in the middle.
    const QImage shut = paintMouth({Viseme::open, 0.05});
    EXPECT_TRUE(pixelIs(shut, 100, 109, kLine));
    EXPECT_TRUE(pixelIs(shut, 100, 96, kSkin.rgba()));
    // mbp: a flatter pressed line, lowest at y 2.9.
    const QImage pressed = paintMouth({Viseme::mbp, 1});
    EXPECT_TRUE(pixelIs(pressed, 100, 103, kLine));
    EXPECT_TRUE(pixelIs(pressed, 100, 112, kSkin.rgba()));
    // rest: the closed curve whatever the openness.
    EXPECT_TRUE(pixelIs(paintMouth({Viseme::rest, 0.9}), 100, 109, kLine));
}

TEST(PaintMouthShape, PatchIsASoftOvalOrTheGivenRectangle) {
    const QImage oval = paintMouth(MouthShape::rest());
    // The oval reaches 21 above its centre (y 104 - 21 = 83); blurred, it
    // fades out over a few pixels instead of stopping at its edge.
    const int edgeAlpha = qAlpha(oval.pixel(100, 83));
    EXPECT_GT(edgeAlpha, 40);
    EXPECT_LT(edgeAlpha, 215);
    EXPECT_GT(qAlpha(oval.pixel(100, 79)), 0);
    EXPECT_EQ(qAlpha(oval.pixel(100, 60)), 0);
    EXPECT_EQ(qAlpha(oval.pixel(175, 100)), 0);

    const QImage wide = paintMouth(MouthShape::rest(), QRectF(-0.9, -0.3, 1.8, 0.6));
    EXPECT_TRUE(pixelIs(wide, 170, 100, kSkin.rgba()));
}

TEST(PaintMouthShape, NoUnitNoPaint) {
    const QImage none = paintMouth({Viseme::open, 1}, std::nullopt, 0);
    for (int y = 0; y < 200; y += 5)
        for (int x = 0; x < 200; x += 5) ASSERT_EQ(qAlpha(none.pixel(x, y)), 0);
}

TEST(BuddyFont, DejaVuSansIsRegistered) {
    const QString family = testing::registerDejaVuSans();
    ASSERT_EQ(family, u"DejaVu Sans");
    EXPECT_EQ(QFontInfo(QFont(family)).family(), u"DejaVu Sans");
}

}  // namespace
}  // namespace zivo::buddy

/*
 * Paints the companion into an image and reads single pixels at points given in the design's
 * coordinates. The first test checks scale and centring, the second how listening and speaking
 * change the picture and the label, up to the widget that shows them.
 */
#include "app/ui/companion_painter.h"
#include "app/ui/zivo_character.h"

#include <QImage>

#include <gtest/gtest.h>

namespace zivo::ui {
namespace {

// The image starts transparent, so an alpha above 0 marks a pixel the painter touched.
QImage render(const CompanionPainter& companion, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    companion.paint(painter, QSizeF(size));
    return image;
}

// The first and last columns that hold any paint.
std::pair<int, int> paintedColumns(const QImage& image) {
    // An image without paint returns {width, -1}, with first greater than last.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return {first, last};
}

TEST(CompanionPainterTest, FitsTheBoxByHeightAndCentresAcross) {
    const QImage image = render({}, {260, 190});
    // Scale 190 / 210; the design's face screen centre (140, 107) lands at the box's middle across.
    const double s = 190.0 / 210;
    // The design is 280 by 210. At 190 high it is 253.3 wide, which leaves 3.3 on each side, and
    // the face point comes to about (130, 96).
    const double offset = (260 - 280 * s) / 2;
    const QPoint face(int(offset + 140 * s), int(107 * s));
    EXPECT_LT(qRed(image.pixel(face)), 60);  // the dark face screen
    const auto [first, last] = paintedColumns(image);
    EXPECT_NEAR((first + last) / 2.0, 130, 3);
}

TEST(CompanionPainterTest, StatesChangeEyesMouthAndLabel) {
    const double s = 190.0 / 210, offset = (260 - 280 * s) / 2;
    // The same mapping as in the test above: design point (139, 112.5) becomes pixel (129, 101).
    const auto at = [&](double x, double y) { return QPoint(int(offset + x * s), int(y * s)); };
    const CompanionPainter idle{}, listening{true, false}, speaking{false, true}, both{true, true};
    const QImage still = render(idle, {260, 190}), heard = render(listening, {260, 190});
    const QImage talking = render(speaking, {260, 190}), together = render(both, {260, 190});
    // Tall eyes reach 2 higher while listening.
    EXPECT_GT(qGreen(heard.pixel(at(121.5, 94.8))), qGreen(still.pixel(at(121.5, 94.8))) + 60);
    // The bar mouth's middle bar stands where the smile is not.
    EXPECT_GT(qGreen(talking.pixel(at(139, 112.5))), qGreen(still.pixel(at(139, 112.5))) + 60);
    // The states combine: with both on, the mouth is the speaking one and the eyes are the
    // listening ones. The label has room for one state, and speaking wins.
    EXPECT_EQ(together.pixel(at(139, 112.5)), talking.pixel(at(139, 112.5)));
    EXPECT_EQ(together.pixel(at(121.5, 94.8)), heard.pixel(at(121.5, 94.8)));

    EXPECT_EQ(idle.label(), "Zivo, your personal companion");
    EXPECT_EQ(listening.label(), "Zivo is listening");
    EXPECT_EQ(speaking.label(), "Zivo is speaking");
    EXPECT_EQ(both.label(), "Zivo is speaking");
    // The widget must pass its state on to the accessible name, and its own size is the box used
    // above.
    ZivoCharacter character;
    character.setState(true, true);
    EXPECT_EQ(character.accessibleName(), "Zivo is speaking");
    EXPECT_EQ(character.size(), QSize(260, 190));
}

}  // namespace
}  // namespace zivo::ui

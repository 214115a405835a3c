#include "app/ui/soft_shape.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zivo::ui {
namespace {

// A small premultiplied image whose channels change sharply from pixel to
// pixel, so any misplaced or misweighted sample shows.
QImage checkered(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = 40 + (x * 53 + y * 97) % 216;
            image.setPixel(x, y, qPremultiply(qRgba((x * 71) % 256, (y * 113) % 256, (x * y * 31) % 256, alpha)));
        }
    }
    return image;
}

int largestChannelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(StretchedImageTest, SamplesAsTheSmoothScaledDrawAndClampsAtTheEdges) {
    const QImage small = checkered({9, 7});
    struct Case {
        QPointF origin;
        double stretch;
    };
    for (const Case c : {Case{{0, 0}, 4}, Case{{3.3, 5.7}, 6.25}, Case{{-2.5, 1.25}, 2.6}}) {
        const QSize grid(int(c.origin.x() + small.width() * c.stretch) + 8,
                         int(c.origin.y() + small.height() * c.stretch) + 8);
        QImage drawn(grid, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRectF(c.origin, QSizeF(small.size()) * c.stretch), small);
        }
        StretchedImage stretched(small, c.origin, c.stretch, grid.width());
        std::vector<std::uint8_t> row(std::size_t(grid.width()) * 4);
        int worst = 0;
        for (int y = 0; y < grid.height(); ++y) {
            stretched.selectRow(y);
            stretched.copy(0, grid.width(), row.data());
            for (int x = 0; x < grid.width(); ++x) {
                QRgb sample;
                std::copy_n(row.data() + 4 * x, 4, reinterpret_cast<std::uint8_t*>(&sample));
                const QPointF centre(x + 0.5, y + 0.5);
                const QRectF inner(c.origin + QPointF(1, 1), QSizeF(small.size()) * c.stretch - QSizeF(2, 2));
                // Inside the drawn rectangle the two agree; outside it the
                // samples hold the nearest edge pixel's colour.
                if (inner.contains(centre))
                    worst = std::max(worst, largestChannelDifference(sample, drawn.pixel(x, y)));
                const QPointF far = c.origin + QPointF(small.width(), small.height()) * c.stretch;
                if (centre.x() < c.origin.x() - 1 && centre.y() < c.origin.y() - 1) {
                    EXPECT_EQ(sample, small.pixel(0, 0)) << x << "," << y;
                }
                if (centre.x() > far.x() + 1 && centre.y() > far.y() + 1) {
                    EXPECT_EQ(sample, small.pixel(small.width() - 1, small.height() - 1)) << x << "," << y;
                }
            }
        }
        // The painter weighs neighbours in coarser steps; a sample half a
        // pixel off would miss by far more on this pattern.
        EXPECT_LE(worst, 4) << "stretch " << c.stretch;
    }
}

TEST(StretchedImageTest, ANullImageSamplesTransparent) {
    const QImage none;
    StretchedImage stretched(none, {0, 0}, 3, 5);
    std::vector<std::uint8_t> row(20, 0xAB);
    stretched.selectRow(2);
    stretched.copy(0, 5, row.data());
    EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(BlendByCoverageTest, GivesWhatTheSourceModeDrawGives) {
    // Coverage 0 keeps what lies under, 255 takes what goes over, and partial
    // coverage weighs the two as the painter's Source mode does.
    for (const int coverage : {0, 1, 77, 128, 200, 254, 255}) {
        const QRgb under = qRgba(10, 200, 60, 230), over = qRgba(120, 30, 90, 170);
        QImage painted(1, 1, QImage::Format_ARGB32_Premultiplied);
        painted.setPixel(0, 0, under);
        {
            QPainter painter(&painted);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setOpacity(coverage / 255.0);
            QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
            one.setPixel(0, 0, over);
            painter.drawImage(0, 0, one);
        }
        // Nine pixels so both the vector loop and its tail run.
        std::array<QRgb, 9> cover, unders, overs;
        cover.fill(qRgba(coverage, coverage, coverage, coverage));
        unders.fill(under);
        overs.fill(over);
        blendByCoverage(reinterpret_cast<std::uint8_t*>(cover.data()),
                        reinterpret_cast<const std::uint8_t*>(unders.data()),
                        reinterpret_cast<const std::uint8_t*>(overs.data()), sizeof(cover));
        for (const QRgb mixed : cover) EXPECT_LE(largestChannelDifference(mixed, painted.pixel(0, 0)), 1) << coverage;
    }
}

}  // namespace
}  // namespace zivo::ui

/*
 * Paints the wave view into images in memory and judges the result by its pixels. The tests set
 * the view's public fields and call draw() with times of their own, so no window, timer or paint
 * event takes part. The view keeps its smoothed level from one frame to the next, so tests that
 * compare or repeat drawings set that level back first.
 */
#include "host/services/voice/hud/zivo_wave_view.h"
#include "testing/qt/fake_clock.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zivo::host {
namespace {

constexpr double kNow = 1765000000.0;

class ZivoWaveViewTest : public ::testing::Test {
protected:
    // The view keeps a reference to the clock, so the clock has to be declared first. Only
    // paintEvent() reads it, and these tests call draw() directly.
    platform::FakeClock clock{[] { return std::chrono::microseconds(0); }, 0};
    ZivoWaveView view{clock, nullptr};

    // A few frames at 30 a second, as the HUD's timer draws them.
    QImage render(int frames = 10) {
        QImage image(300, 74, QImage::Format_ARGB32_Premultiplied);
        // Each frame moves the smoothed level one step, so several frames let the waves approach
        // their level. The image is cleared every time, and the one returned holds the last frame
        // alone.
        for (int i = 0; i < frames; ++i) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            view.draw(painter, QSizeF(300, 74), kNow + i / 30.0, false);
        }
        return image;
    }
    // QRect's bottom and right are the last row and column inside the area, hence the <= in both
    // loops: QRect(0, 0, 100, 74) covers x 0 to 99.
    static bool drawnIn(const QImage& image, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qAlpha(image.pixel(x, y)) != 0) return true;
            }
        }
        return false;
    }
    // The leftmost column with any text ink in the text line.
    static int inkLeft(const QImage& image) {
        // This sample must be free of ink, otherwise the first bare background pixel would be
        // taken for text. A line without ink gives -1.
        const QRgb background = image.pixel(150, 55);
        for (int x = 14; x < 286; ++x) {
            for (int y = 52; y < 68; ++y) {
                if (image.pixel(x, y) != background) return x;
            }
        }
        return -1;
    }
};

TEST_F(ZivoWaveViewTest, WithoutTextOnlyTheRightHandTwoHundredPointsAreDrawn) {
    struct Case {
        const char* name;
        bool speaking, thinking, processing;
        double flashUntil;
        QString live;
    };
    const Case cases[] = {
        {"listening", false, false, false, 0, {}},
        {"thinking", false, true, true, 0, {}},
        {"speaking hides the transcript", true, false, false, 0, QStringLiteral("open the files")},
        {"success flash", false, false, false, kNow + 1.2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.speaking = c.speaking;
        view.thinking = c.thinking;
        view.processing = c.processing;
        view.flashUntil = c.flashUntil;
        view.live = c.live;
        view.inputLevel = 0.8;
        // Starts each case from the same level instead of the one the case before ended with.
        view.smoothed = 0;
        const QImage image = render();
        EXPECT_FALSE(drawnIn(image, QRect(0, 0, 100, 74)));
        EXPECT_TRUE(drawnIn(image, QRect(100, 0, 200, 54)));
        EXPECT_FALSE(drawnIn(image, QRect(100, 56, 200, 18))) << "no text line";
    }
}

TEST_F(ZivoWaveViewTest, ACaptionSitsRightAlignedOnARoundedBackground) {
    view.caption = QStringLiteral("Opening Files");
    const QImage image = render();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is rounded off";
    EXPECT_GT(qAlpha(image.pixel(2, 37)), 150);
    EXPECT_GT(qAlpha(image.pixel(297, 37)), 150);
    const int left = inkLeft(image);
    ASSERT_GT(left, 0) << "the caption is drawn";
    EXPECT_GT(left, 150) << "a short caption hugs the right edge";
}

TEST_F(ZivoWaveViewTest, TheCaptionWinsOverTheTranscript) {
    view.caption = QStringLiteral("Opening Files");
    const QImage captionOnly = render();
    // Without this the second drawing would go on from the level the first one reached, and the
    // images could differ in their waves although the text is the same.
    view.smoothed = 0;
    view.live = QStringLiteral("please open the files folder in my home");
    EXPECT_EQ(render(), captionOnly);

    view.caption.reset();
    view.smoothed = 0;
    const QImage transcript = render();
    EXPECT_NE(transcript, captionOnly);
    EXPECT_LT(inkLeft(transcript), inkLeft(captionOnly)) << "the longer transcript reaches further left";
}

TEST_F(ZivoWaveViewTest, WavesGrowWithTheLevelAndStandStillWithReducedMotion) {
    // Setting the target and the smoothed level together makes a single frame enough. The search
    // starts at x 130 to leave out the glyph's end of the band. One wave's two glow strokes add up
    // to an alpha of about 0.27, or 68 of 255, so the threshold of 128 looks past them. If no
    // pixel passes, the result is -74.
    const auto height = [this](double level) {
        view.inputLevel = level;
        view.smoothed = level;
        const QImage image = render(1);
        int top = 74;
        int bottom = 0;
        for (int y = 0; y < 74; ++y) {
            for (int x = 130; x < 282; ++x) {
                if (qAlpha(image.pixel(x, y)) > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return bottom - top;
    };
    EXPECT_GT(height(1), height(0) + 8);

    const auto still = [this](double now) {
        QImage image(300, 74, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // draw() changes the smoothed level, so it is set again for each image; only the time then
        // differs between the two.
        view.smoothed = 0.5;
        view.inputLevel = 0.5;
        view.draw(painter, QSizeF(300, 74), now, true);
        return image;
    };
    EXPECT_EQ(still(kNow), still(kNow + 0.37));
}

}  // namespace
}  // namespace zivo::host

/*
 * Tests a cross-fade between two background colours without a real clock: the tests call step()
 * with elapsed seconds of their choosing and read the middle pixel of the rendered window. The
 * ticker here only records being started and stopped, so no frame arrives by itself. Switching
 * goes through switchTo(), which begins the fade while the window still paints its old colour.
 */
#include "app/window/theme_fade.h"

#include "testing/qt/qt_test_support.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zivo::window {
namespace {

// A window whose whole background is one colour of its theme.
class Backdrop final : public QWidget {
public:
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

class HandTicker final : public FrameTicker {
public:
    void start() override { ++starts, on = true; }
    void stop() override { on = false; }
    bool running() const override { return on; }
    int starts = 0;
    bool on = false;
};

const QColor kLight = QColor::fromRgba(0xFFFBFAFF);
const QColor kDark = QColor::fromRgba(0xFF1D1B31);

class ThemeFadeTest : public ::testing::Test {
protected:
    ThemeFadeTest() {
        zivo::testing::ensureQtApp();
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(120, 80);
        window.colour = kLight;
        window.show();
    }
    // What the window shows, its fade included.
    QColor shown() {
        QImage image(window.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        window.render(&image);
        return image.pixelColor(60, 40);
    }
    void switchTo(QColor colour) {
        // Has to come before the colour changes, because begin() takes its picture of the window
        // at this moment.
        fade.begin();
        window.colour = colour;
        window.update();
    }

    Backdrop window;
    HandTicker ticker;
    // Declared last and so destroyed first: the fade is a child widget of the window, which would
    // otherwise delete this member in its own destructor.
    ThemeFade fade{window, ticker};
};

bool between(int value, int a, int b) {
    return value > std::min(a, b) && value < std::max(a, b);
}

TEST_F(ThemeFadeTest, TheOldBackgroundFadesIntoTheNewOverTwoHundredMilliseconds) {
    switchTo(kDark);
    EXPECT_TRUE(ticker.on);
    fade.step(0);
    EXPECT_EQ(shown(), kLight);
    fade.step(0.1);
    const QColor half = shown();
    for (auto [got, a, b] : {std::tuple{half.red(), kLight.red(), kDark.red()},
                             {half.green(), kLight.green(), kDark.green()},
                             {half.blue(), kLight.blue(), kDark.blue()}}) {
        EXPECT_TRUE(between(got, a, b)) << got << " not between " << a << " and " << b;
        // Red, for example, goes from 251 to 29, so halfway is 140; the 3 leaves room for
        // rounding.
        EXPECT_NEAR(got, (a + b) / 2.0, 3);
    }
    fade.step(0.2);
    EXPECT_EQ(shown(), kDark);
    EXPECT_FALSE(ticker.on);
    EXPECT_FALSE(fade.fading());
    EXPECT_TRUE(fade.isHidden());
}

TEST_F(ThemeFadeTest, ASwitchDuringAFadeStartsFromWhatIsShown) {
    switchTo(kDark);
    fade.step(0.1);
    const QColor half = shown();
    switchTo(kLight);
    EXPECT_EQ(ticker.starts, 2);
    fade.step(0);
    EXPECT_EQ(shown(), half);
    // Past the end of the fade, which must finish just as it does at exactly 0.2.
    fade.step(0.25);
    EXPECT_EQ(shown(), kLight);
}

}  // namespace
}  // namespace zivo::window

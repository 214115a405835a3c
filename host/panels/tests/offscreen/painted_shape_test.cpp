#include "host/panels/painted_shape.h"
#include "testing/host_panels/fake_desktop.h"
#include "testing/qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

using namespace zivo::host;
using namespace zivo::host::testing;

namespace {

class Painted : public QWidget {
public:
    Painted() : QWidget(nullptr, Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(20, 10, 30, 40, Qt::red); }
};

class PaintedShapeTest : public ::testing::Test {
protected:
    bool shownIs(const std::optional<std::vector<QRect>>& area) {
        return zivo::testing::waitUntil([&] {
            const auto it = windows.shownAreas.find(&window);
            return it != windows.shownAreas.end() && it->second == area;
        });
    }
    // The offscreen platform paints without an alpha channel: all of the
    // window counts as painted there.
    std::vector<QRect> whole() const { return {QRect(QPoint(0, 0), window.size() * window.devicePixelRatioF())}; }

    FakeWindowSystem windows;
    FakeCompositing compositing;
    zivo::platform::QtTimerSource timers;
    Painted window;
};

}  // namespace

TEST_F(PaintedShapeTest, WithoutACompositorTheWindowShowsWhatItPaintsUntilOneStarts) {
    compositing.running = false;
    panels::PaintedShape shape(window, windows, &compositing, timers);
    window.show();
    ASSERT_TRUE(shownIs(whole()));
    window.update();  // a paint that leaves the throttle waiting
    compositing.set(true);
    ASSERT_TRUE(shownIs(std::nullopt));
    EXPECT_FALSE(shape.shownArea());
    // Leaving again shapes it with no new paint: nothing the arrival
    // interrupted holds it back.
    compositing.set(false);
    EXPECT_TRUE(shownIs(whole()));
}

TEST_F(PaintedShapeTest, WithACompositorNothingIsShaped) {
    panels::PaintedShape shape(window, windows, &compositing, timers);
    window.show();
    window.update();
    QCoreApplication::processEvents();
    zivo::testing::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(windows.shownAreas.empty());
}

// The line a whole-program test waits on before it looks at the screen: one
// for each time the window is shown, after its first paint (and, without a
// compositing manager, once that paint is its shape).
TEST_F(PaintedShapeTest, TheFirstFrameAfterEachShowIsLoggedOnce) {
    window.setWindowTitle(QStringLiteral("Zivo Card"));
    const QString line = QStringLiteral("window \"Zivo Card\" shows its first frame");
    for (const bool composited : {true, false}) {
        SCOPED_TRACE(composited ? "composited" : "bare");
        compositing.running = composited;
        panels::PaintedShape shape(window, windows, &compositing, timers);
        zivo::testing::LogCapture log;
        window.show();
        ASSERT_TRUE(zivo::testing::waitUntil([&] { return log.countStartingWith(line) == 1; }));
        if (!composited) {
            EXPECT_TRUE(shownIs(whole()));
        }
        window.update();
        zivo::testing::pumpFor(std::chrono::milliseconds(200));
        EXPECT_EQ(log.countStartingWith(line), 1);
        window.hide();
        window.show();
        EXPECT_TRUE(zivo::testing::waitUntil([&] { return log.countStartingWith(line) == 2; }));
        window.hide();
    }
}

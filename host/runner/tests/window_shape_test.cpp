/*
 * Tests which parts of the main window take the mouse once an outline is set, how the glass
 * backdrop is masked to that outline, and how a window drag ends. Outlines go in through the
 * window channel, while a scripted pointer and clock drive the rest. Results are read from the
 * window and from what the window system was told. The backdrop redraws at most once per interval,
 * so tests that look at its mask move the clock first.
 */
#include "host/runner/tests/host_test_support.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWindow>

#include <numeric>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableMap;

namespace {

class WindowShapeTest : public ::testing::Test, public HostFixture {
protected:
    // The main window opens at (410, 160); outlines are in its own coordinates.
    void setShape(std::vector<double> values, double inset = 2) {
        app.callWindow("setShape", EncodableMap{{"points", values}, {"inset", inset}});
    }
    // Turns window coordinates into screen ones: (200, 150) becomes (610, 310), the spot that
    // releasesOfADrag uses.
    void pointAt(double windowX, double windowY) { pointer.moveTo({410 + windowX, 160 + windowY}); }
    bool ignoring() { return window->ignoresMouseEvents(); }
    // The mouse-ups the window sees for a drag that ends with the button
    // coming up: a window manager's move swallows the window's own.
    int releasesOfADrag(bool windowGetsItsOwn) {
        int releases = 0;
        struct Counter : QObject {
            int* count;
            explicit Counter(int* c) : count(c) {}
            bool eventFilter(QObject* watched, QEvent* event) override {
                // A filter on the application sees events for every object. Qt hands a window's
                // release on to a widget as well, so counting window objects alone keeps one
                // release from counting twice.
                if (watched->isWindowType() && event->type() == QEvent::MouseButtonRelease) {
                    ++*count;
                }
                return false;
            }
        } counter(&releases);
        pointer.at = {610, 310};
        QWindow* handle = window->windowHandle();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 150), QPointF(610, 310), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &press);
        // The event above tells the window of the press; this sets the button state that startDrag
        // needs, since with the button up it does nothing.
        pointer.press(Qt::LeftButton);
        window->startDrag();
        EXPECT_TRUE(window->dragAwaitingUp());
        qApp->installEventFilter(&counter);
        pointer.release(Qt::LeftButton);
        if (windowGetsItsOwn) {
            // Sent directly, so the window has its own release before the clock moves and the
            // drag's end is noticed.
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(200, 150), QPointF(610, 310), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &up);
        }
        // Gives the window time to notice that the button is up and, if no release reached it, to
        // send one itself.
        advance(200);
        qApp->removeEventFilter(&counter);
        EXPECT_FALSE(window->dragAwaitingUp());
        return releases;
    }
};

// The top edge lies flat at y = 100, so at x = 200 a point's distance from the outline can be read
// off its y.
const std::vector<double> triangle{100, 100, 300, 100, 200, 300};

}  // namespace

TEST_F(WindowShapeTest, BeforeAnyOutlineTheWholeWindowTakesTheMouse) {
    start();
    pointAt(5, 5);
    EXPECT_FALSE(ignoring());
    EXPECT_FALSE(window->glass()->isVisible());
}

TEST_F(WindowShapeTest, ClicksPassOutsideTheOutlineAndItsBand) {
    start();
    advance(100);  // past the backdrop's interval since start: drawn at once
    setShape(triangle, 4);
    const struct {
        const char* name;
        double x, y;
        bool ignores;
    } cases[] = {
        {"inside", 200, 150, false},
        {"within the band above the top edge", 200, 97, false},
        {"beyond the band", 200, 95, true},
        {"far away", 700, 600, true},
    };
    // With a band of 4, y = 97 is 3 above the edge and still takes the mouse, while y = 95 is 5
    // above and lets it through.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pointAt(c.x, c.y);
        EXPECT_EQ(ignoring(), c.ignores);
        EXPECT_EQ(windowSystem.ignoring[window.get()], c.ignores);
    }
    EXPECT_TRUE(window->glass()->isVisible());
    EXPECT_TRUE(window->glass()->mask().contains(QPoint(200, 150)));
    EXPECT_FALSE(window->glass()->mask().contains(QPoint(200, 97)));  // the band is not part of the backdrop
}

TEST_F(WindowShapeTest, WhileItLetsTheMouseThroughTheOutlineStillTakesAPress) {
    // A pen or a touch screen presses with no motion before it: the press
    // must land before the pointer's move is told.
    start();
    advance(100);  // past the backdrop's interval since start: drawn at once
    setShape(triangle, 4);
    pointAt(700, 600);
    ASSERT_TRUE(ignoring());
    // Refers to an entry that is gone once the pointer is back inside, so the region is built from
    // it before that move.
    const std::vector<QRect>& area = windowSystem.mouseAreas[window.get()];
    const QRegion region =
        std::accumulate(area.begin(), area.end(), QRegion(), [](QRegion r, const QRect& rect) { return r + rect; });
    EXPECT_TRUE(region.contains(QPoint(200, 150)));
    // Close to the left corner: at y = 101 the slanted edge is at x = 100.5, so this point is just
    // inside.
    EXPECT_TRUE(region.contains(QPoint(110, 101)));
    EXPECT_FALSE(region.contains(QPoint(700, 600)));
    EXPECT_FALSE(region.contains(QPoint(200, 95)));
    pointAt(200, 150);
    EXPECT_FALSE(ignoring());
    EXPECT_EQ(windowSystem.mouseAreas.count(window.get()), 0u);  // the whole window again
}

TEST_F(WindowShapeTest, InsetZeroCountsOnlyThePolygon) {
    start();
    // Without a band, one unit decides: y = 99 is outside and y = 101 is inside.
    setShape(triangle, 0);
    pointAt(200, 99);
    EXPECT_TRUE(ignoring());
    pointAt(200, 101);
    EXPECT_FALSE(ignoring());
}

TEST_F(WindowShapeTest, ADegenerateOutlinePassesEverythingAndHidesTheBackdrop) {
    start();
    advance(100);
    setShape(triangle);
    EXPECT_TRUE(window->glass()->isVisible());
    // Lets the interval pass again; otherwise the backdrop would not yet show the second outline's
    // effect.
    advance(100);
    // Two points enclose no area. The pointer at (15, 15) lies right on the line between them,
    // within the default inset of 2, and is still let through.
    setShape({10, 10, 20, 20});
    pointAt(15, 15);
    EXPECT_TRUE(ignoring());
    EXPECT_FALSE(window->glass()->isVisible());
}

TEST_F(WindowShapeTest, APressInsideIsNotCutOffWhenThePointerLeaves) {
    start();
    setShape(triangle);
    pointAt(200, 150);
    pointer.press(Qt::LeftButton);
    pointAt(700, 600);
    // While the button is held the window keeps the mouse wherever the pointer goes, or it would
    // miss the release.
    EXPECT_FALSE(ignoring());
    // The release alone brings the outline rule back, with no further pointer move.
    pointer.release(Qt::LeftButton);
    EXPECT_TRUE(ignoring());
}

TEST_F(WindowShapeTest, HidingMakesTheWindowClickableAgain) {
    start();
    setShape(triangle);
    pointAt(700, 600);
    ASSERT_TRUE(ignoring());
    // The pointer is still outside the outline, so it is the hiding that resets the state, both in
    // the window and in the window system.
    window->hideNow();
    EXPECT_FALSE(ignoring());
    EXPECT_FALSE(windowSystem.ignoring[window.get()]);
}

TEST_F(WindowShapeTest, StartDragWithTheButtonUpDoesNothing) {
    start();
    window->startDrag();
    EXPECT_FALSE(window->dragAwaitingUp());
}

TEST_F(WindowShapeTest, ADragWhoseReleaseWasSwallowedEndsWithOneSyntheticRelease) {
    start();
    // The window gets no release of its own here, so the one counted is the synthetic one.
    EXPECT_EQ(releasesOfADrag(false), 1);
}

TEST_F(WindowShapeTest, ADragWhoseWindowGotItsReleaseGetsNoSecondOne) {
    start();
    // The one counted is the window's own; a synthetic release on top would make it 2.
    EXPECT_EQ(releasesOfADrag(true), 1);
}

TEST_F(WindowShapeTest, ABurstOfOutlinesRedrawsTheMaskOnceMoreAtTheEndOfTheInterval) {
    start();
    advance(100);
    setShape(triangle);
    EXPECT_TRUE(window->glass()->mask().contains(QPoint(200, 150)));
    // Both outlines come within the interval that the triangle's drawing began, so neither is
    // drawn at once.
    setShape({0, 0, 50, 0, 50, 50, 0, 50});
    setShape({500, 500, 600, 500, 600, 600, 500, 600});
    // Still the first outline until the interval ends, then the last one.
    EXPECT_TRUE(window->glass()->mask().contains(QPoint(200, 150)));
    advance(40, 10);
    EXPECT_FALSE(window->glass()->mask().contains(QPoint(200, 150)));
    // (25, 25) lies in the middle outline only: the later one has replaced it, and the outlines
    // are not added together.
    EXPECT_FALSE(window->glass()->mask().contains(QPoint(25, 25)));
    EXPECT_TRUE(window->glass()->mask().contains(QPoint(550, 550)));
}

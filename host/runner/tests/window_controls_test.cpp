#include "host/runner/tests/host_test_support.h"

#include <gtest/gtest.h>

using namespace zivo::host;
using namespace zivo::host::testing;

namespace {

// The controls `zivo/window` works on, on the real main window: the
// window's geometry and level rule. How the channel reads the app's
// arguments and answers is tried with the service alone
// (host/services/window/tests/zivo_window_test.cpp).
class WindowControlsTest : public ::testing::Test, public HostFixture {
protected:
    void SetUp() override { start(); }
};

}  // namespace

TEST_F(WindowControlsTest, SetShapeValuesStoresTheOutlineAndInset) {
    window->setShapeValues({0, 0, 10, 0, 5, 8}, 2);
    ASSERT_TRUE(window->shapePoints().has_value());
    EXPECT_EQ(*window->shapePoints(), (std::vector<ScreenPoint>{{0, 0}, {10, 0}, {5, 8}}));
    EXPECT_EQ(window->shapeInset(), 2);
    window->setShapeValues({1, 2, 3.5, 4}, 0);
    EXPECT_EQ(*window->shapePoints(), (std::vector<ScreenPoint>{{1, 2}, {3.5, 4}}));
    EXPECT_EQ(window->shapeInset(), 0);
    window->setShapeValues({}, 40);
    ASSERT_TRUE(window->shapePoints().has_value());  // an empty outline is still an outline
    EXPECT_TRUE(window->shapePoints()->empty());
    EXPECT_EQ(window->shapeInset(), 40);
}

TEST_F(WindowControlsTest, FitCanvasResizesAroundTheCentreAndKeepsTheOutlineInPlace) {
    window->setShapeValues({100, 100, 200, 100, 150, 200}, 2);

    WindowControls::CanvasShift shift = window->fitCanvas(601, 400);
    EXPECT_EQ(window->frameRect(), (ScreenRect{660, 340, 601, 400}));
    EXPECT_DOUBLE_EQ(shift.dx, 0.5);
    EXPECT_DOUBLE_EQ(shift.dy, 0);
    // The window's origin moved by (250, 180): the outline moves back by it.
    EXPECT_EQ(window->shapePoints()->front(), (ScreenPoint{-150, -80}));

    // Larger than the screen: the visible frame's size, the shift reported.
    shift = window->fitCanvas(5000, 5000);
    EXPECT_EQ(window->frameRect(), (ScreenRect{0, 0, 1920, 1080}));
    EXPECT_DOUBLE_EQ(shift.dx, 0 - (960.5 - 960));
    EXPECT_DOUBLE_EQ(shift.dy, 0);
}

TEST_F(WindowControlsTest, SizeScreenAndFloatingFollowTheLevelRule) {
    EXPECT_EQ(window->frameRect().width, 1100);
    EXPECT_EQ(window->frameRect().height, 760);
    EXPECT_EQ(window->visibleFrameFor(window->frameRect()), (ScreenRect{0, 0, 1920, 1080}));
    EXPECT_FALSE(window->wantsFloating());

    hostActive = false;
    window->setWantsFloating(true);
    EXPECT_EQ(window->level(), WindowLevel::Normal);  // another app is in front
    hostActive = true;
    window->setWantsFloating(true);
    EXPECT_EQ(window->level(), WindowLevel::Floating);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->wantsFloating());
    window->setWantsFloating(false);
    EXPECT_EQ(window->level(), WindowLevel::Normal);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(WindowControlsTest, BeginClosingThenHideNowHidesTheWindow) {
    window->beginClosing();
    EXPECT_TRUE(window->closing());
    window->hideNow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->closing());
}

#include "host/services/window/rules/window_geometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zivo::host;
namespace geo = zivo::host::window_geometry;

TEST(WindowGeometry, FirstLaunchIsCentredOnTheMainScreenBySizeRule) {
    const struct {
        ScreenRect visible;
        ScreenRect expected;
    } cases[] = {
        {{0, 0, 1920, 1056}, {410, 148, 1100, 760}},   // large screen: 1100 x 760
        {{0, 25, 1920, 1055}, {410, 172, 1100, 761}},  // odd height: the half point rounds outwards
        {{0, 25, 1280, 775}, {90, 49, 1100, 727}},     // height 775 - 48
        {{0, 0, 1024, 700}, {24, 24, 976, 652}},       // both 48 smaller
        {{0, 0, 600, 400}, {20, 0, 560, 400}},         // 560 x 420, clamped to 400 high
        {{100, 50, 1024, 700}, {124, 74, 976, 652}},   // offset screen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(geo::initialFrame(std::nullopt, {c.visible}, c.visible), c.expected);
    }
    // No screen at all: computed against 1440 x 900.
    EXPECT_EQ(geo::initialFrame(std::nullopt, {}, std::nullopt), (ScreenRect{170, 70, 1100, 760}));
}

TEST(WindowGeometry, SavedCentreOpensOnTheScreenItOverlapsMost) {
    const ScreenRect left{0, 0, 1920, 1080};
    const ScreenRect right{1920, 0, 1280, 800};
    const std::vector<ScreenRect> screens{left, right};

    // Centre on the second screen: sized by that screen's rule, centred there.
    EXPECT_EQ(geo::initialFrame(ScreenPoint{2560, 400}, screens, left), (ScreenRect{2010, 24, 1100, 752}));
    // Near the far edge: moved inside that screen's visible frame.
    EXPECT_EQ(geo::initialFrame(ScreenPoint{3150, 780}, screens, left), (ScreenRect{2100, 48, 1100, 752}));
    // Fractional centre: origin rounded down, far edges up.
    EXPECT_EQ(geo::initialFrame(ScreenPoint{960.5, 540.5}, screens, left), (ScreenRect{410, 160, 1101, 761}));
    // A centre on a disconnected display, or not finite: main screen default.
    EXPECT_EQ(geo::initialFrame(ScreenPoint{9000, 9000}, screens, left), (ScreenRect{410, 160, 1100, 760}));
    EXPECT_EQ(geo::initialFrame(ScreenPoint{std::numeric_limits<double>::quiet_NaN(), 10}, screens, left),
              (ScreenRect{410, 160, 1100, 760}));
}

TEST(WindowGeometry, BestVisibleFrameNeedsPositiveOverlapAndKeepsTheEarlierOnTies) {
    const ScreenRect a{0, 0, 100, 100};
    const ScreenRect b{100, 0, 100, 100};
    EXPECT_EQ(geo::bestVisibleFrame({100, 10, 50, 50}, {a}), std::nullopt);  // only touches a's edge
    EXPECT_EQ(geo::bestVisibleFrame({50, 10, 100, 50}, {a, b}), a);          // tie
    EXPECT_EQ(geo::bestVisibleFrame({60, 10, 100, 50}, {a, b}), b);
}

TEST(WindowGeometry, CanvasFrameKeepsTheCentreAsFarAsTheScreenAllows) {
    const ScreenRect screen{0, 0, 1920, 1080};
    const ScreenRect centred{410, 160, 1100, 760};

    auto same = geo::canvasFrame(centred, 1100, 760, screen);
    EXPECT_EQ(same.frame, centred);
    EXPECT_EQ(same.dx, 0);
    EXPECT_EQ(same.dy, 0);

    auto smaller = geo::canvasFrame(centred, 601, 400, screen);
    EXPECT_EQ(smaller.frame, (ScreenRect{660, 340, 601, 400}));
    EXPECT_DOUBLE_EQ(smaller.dx, 660 - (960 - 300.5));  // rounding to whole points

    // Larger than the screen: takes the visible size; the shift is reported.
    const ScreenRect offCentre{900, 100, 1000, 700};
    auto huge = geo::canvasFrame(offCentre, 5000, 5000, screen);
    EXPECT_EQ(huge.frame, screen);
    EXPECT_DOUBLE_EQ(huge.dx, 0 - (1400 - 960));
    EXPECT_DOUBLE_EQ(huge.dy, 0 - (450 - 540));

    // Near the right edge: pushed left, dx negative.
    auto edge = geo::canvasFrame({1700, 100, 200, 200}, 400, 200, screen);
    EXPECT_EQ(edge.frame, (ScreenRect{1520, 100, 400, 200}));
    EXPECT_DOUBLE_EQ(edge.dx, -80);

    auto tiny = geo::canvasFrame(centred, 0.4, 0.4, screen);
    EXPECT_EQ(tiny.frame.width, 1);
    EXPECT_EQ(tiny.frame.height, 1);
}

TEST(WindowGeometry, PointsDropNonFinitePairsAndATrailingValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(geo::points({1, 2, nan, 4, 5, 6, 7}), (std::vector<ScreenPoint>{{1, 2}, {5, 6}}));
    EXPECT_TRUE(geo::points({}).empty());
}

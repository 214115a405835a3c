/*
 * Pins down the arithmetic that turns a saved home, a display id with two fractions of its size,
 * into feet, a window and a roaming span in points, and turns a point back into a home. The first
 * tests fix a display's scale, its reading from a host map and the home's own map and text forms.
 * The layout tests build on these, passing shared displays through HomeSpotGeometry and checking
 * the log line against the same numbers. The last ones cover a narrow display, a missing one and
 * one without a size.
 */
#include "app/home_spot/home_spot_geometry.h"

#include "app/desktop/tests/printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zivo::home_spot {
namespace {

using desktop::BuddyDisplay;
using engine::EncodableMap;
using engine::EncodableValue;

// A 1512 x 982 display 302 mm wide, with a 33-point menu bar and a 74-point Dock.
const BuddyDisplay kLaptop{1, QSizeF(1512, 982), QRectF(0, 33, 1512, 875), 302.0, true};
// A 1920 x 1080 display of unknown physical width.
const BuddyDisplay kMonitor{2, QSizeF(1920, 1080), QRectF(0, 25, 1920, 1000), std::nullopt, false};

// A physical width counts when it gives a plausible scale; otherwise 38 points per centimetre
// stand in. The first row is 1512 points over 30.2 cm, while 5000 mm and 60 mm would give 3.02 and
// 252 and so end at 38.
TEST(BuddyDisplay, PointsPerCentimetreOnlyFromABelievableWidth) {
    struct Case {
        std::optional<double> mmWidth;
        double width;
        double expected;
    };
    const std::vector<Case> cases = {
        {302.0, 1512, 1512 / 30.2},  // about 50.1
        {std::nullopt, 1512, 38},
        {40.0, 1512, 38},    // below 50 mm
        {5000.0, 1512, 38},  // about 3 pt/cm
        {60.0, 1512, 38},    // 252 pt/cm
        {302.0, 0, 38},      // no width
    };
    for (const Case& c : cases) {
        BuddyDisplay display = kLaptop;
        display.size.setWidth(c.width);
        display.mmWidth = c.mmWidth;
        EXPECT_DOUBLE_EQ(display.pointsPerCm(), c.expected) << c.mmWidth.value_or(-1) << " mm";
    }
}

TEST(BuddyDisplay, ReadsTheHostsEntry) {
    // Numbers may arrive as doubles: the id 7.9 is cut to 7, not rounded to 8.
    const auto display = BuddyDisplay::fromMap(
        EncodableMap{{"id", 7.9}, {"w", 1440.0}, {"h", 900.0}, {"vy", 25.0}, {"vh", 800.0}, {"main", std::int32_t(1)}});
    ASSERT_TRUE(display);
    EXPECT_EQ(display->id, 7);
    EXPECT_EQ(display->visible, QRectF(0, 25, 1440, 800));  // missing vx 0, vw the full width
    EXPECT_FALSE(display->main);                            // only the boolean true
    EXPECT_EQ(display->mmWidth, std::nullopt);
    // A missing height leaves no display at all, unlike the missing vx, vw and physical width
    // above.
    EXPECT_FALSE(BuddyDisplay::fromMap(EncodableMap{{"id", std::int32_t(1)}, {"w", 1440.0}}));
}

TEST(HomeSpot, MapFormAndTextForm) {
    const HomeSpot home{2, 0.25, 1.0};
    EXPECT_EQ(HomeSpot::fromMap(home.toMap()), home);
    EXPECT_EQ(home.toMap(), (EncodableMap{{"displayId", std::int32_t(2)}, {"fx", 0.25}, {"fy", 1.0}}));
    EXPECT_EQ(home.toString(), u"BuddyHome(2, 0.25, 1.0)");
    // A fractional id is cut, 3.7 to 3, and an integer is accepted where a fraction of the display
    // is expected.
    EXPECT_EQ(HomeSpot::fromMap(EncodableMap{{"displayId", 3.7}, {"fx", std::int32_t(0)}, {"fy", 0.5}}),
              (HomeSpot{3, 0.0, 0.5}));

    // NaN is unequal even to itself, so a home holding one would not equal its own copy. Reading
    // refuses it, as it refuses a missing fraction or a value that is not a map.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(HomeSpot::fromMap(EncodableMap{{"displayId", std::int32_t(1)}, {"fx", nan}, {"fy", 0.5}}));
    EXPECT_FALSE(HomeSpot::fromMap(EncodableMap{{"displayId", std::int32_t(1)}, {"fx", 0.5}}));
    EXPECT_FALSE(HomeSpot::fromMap(EncodableValue("home")));
}

// One home and its expected layout. Feet and window are in the display's points, but homeX and
// roam are measured from the window's left edge: 1691.6 - 1393.12 = 298.48 for the monitor's right
// side.
struct LayoutCase {
    BuddyDisplay display;
    double fx;
    double fy;
    QPointF feet;
    QRectF window;
    double homeX;
    HomeSpotLayout::Roam roam;
    const char* log;
};

TEST(HomeSpotGeometry, WorkedDisplays) {
    // Half the window is five centimetres of roaming plus 73.44 points: 250.33 + 73.44 = 323.77,
    // so 647.54 in all, logged as 648.
    const double laptopWidth = 2 * (73.44 + 5 * 1512 / 30.2);
    const double laptopRoam = 5 * 1512 / 30.2;
    // Without a physical width five centimetres are 5 * 38 = 190 points, which makes the window
    // 526.88 wide.
    const double monitorWidth = 2 * (73.44 + 190);
    // The window's top lies 155.2 points above the feet, 491 - 155.2 = 335.8, and may pass the
    // display's top edge, as only its horizontal place is corrected. The feet stay 110.4 points
    // below the visible top, 33 + 110.4 = 143.4, and five centimetres plus 38.4 points from either
    // side.
    const std::vector<LayoutCase> cases = {
        {kLaptop,
         0.5,
         0.5,
         QPointF(756, 491),
         QRectF(756 - laptopWidth / 2, 335.8, laptopWidth, 160),
         laptopWidth / 2,
         {73.44, laptopWidth / 2 + laptopRoam},
         "home applied: display 1, feet (756,491), window (432,336) 648x160, roam 73..574 (\u00b15.0 cm = 250 pt)"},
        // Feet clamped to the visible area; the window pushed right onto the display.
        {kLaptop,
         0,
         0,
         QPointF(laptopRoam + 38.4, 143.4),
         QRectF(0, -11.8, laptopWidth, 160),
         laptopRoam + 38.4,
         {38.4, 2 * laptopRoam + 38.4},
         "home applied: display 1, feet (289,143), window (0,-12) 648x160, roam 38..539 (\u00b15.0 cm = 250 pt)"},
        // Two points above the visible bottom; the window pushed left.
        {kLaptop,
         1,
         1,
         QPointF(1512 - laptopRoam - 38.4, 906),
         QRectF(1512 - laptopWidth, 750.8, laptopWidth, 160),
         laptopWidth - laptopRoam - 38.4,
         {laptopWidth - 2 * laptopRoam - 38.4, laptopWidth - 38.4},
         "home applied: display 1, feet (1223,906), window (864,751) 648x160, roam 108..609 (\u00b15.0 cm = 250 pt)"},
        {kMonitor,
         0.5,
         0.5,
         QPointF(960, 540),
         QRectF(960 - monitorWidth / 2, 384.8, monitorWidth, 160),
         monitorWidth / 2,
         {73.44, monitorWidth / 2 + 190},
         "home applied: display 2, feet (960,540), window (697,385) 527x160, roam 73..453 (\u00b15.0 cm = 190 pt)"},
        {kMonitor,
         0,
         0,
         QPointF(228.4, 135.4),
         QRectF(0, -19.8, monitorWidth, 160),
         228.4,
         {38.4, 418.4},
         "home applied: display 2, feet (228,135), window (0,-20) 527x160, roam 38..418 (\u00b15.0 cm = 190 pt)"},
        {kMonitor,
         1,
         1,
         QPointF(1691.6, 1023),
         QRectF(1920 - monitorWidth, 867.8, monitorWidth, 160),
         298.48,
         {108.48, 488.48},
         "home applied: display 2, feet (1692,1023), window (1393,868) 527x160, roam 108..488 (\u00b15.0 cm = 190 pt)"},
    };
    for (const LayoutCase& c : cases) {
        // The main display comes second here, so choosing by position would fail the laptop rows
        // and choosing by the main flag the monitor rows: the id has to decide.
        const auto layout = HomeSpotGeometry::layout(HomeSpot{c.display.id, c.fx, c.fy}, {kMonitor, kLaptop});
        ASSERT_TRUE(layout);
        const std::string label = "display " + std::to_string(c.display.id) + " at (" + std::to_string(c.fx) + ", " +
                                  std::to_string(c.fy) + ")";
        EXPECT_EQ(layout->display, c.display) << label;
        EXPECT_NEAR(layout->feet.x(), c.feet.x(), 1e-9) << label;
        EXPECT_NEAR(layout->feet.y(), c.feet.y(), 1e-9) << label;
        EXPECT_NEAR(layout->window.left(), c.window.left(), 1e-9) << label;
        EXPECT_NEAR(layout->window.top(), c.window.top(), 1e-9) << label;
        EXPECT_NEAR(layout->window.width(), c.window.width(), 1e-9) << label;
        EXPECT_EQ(layout->window.height(), 160) << label;
        EXPECT_NEAR(layout->homeX, c.homeX, 1e-9) << label;
        EXPECT_NEAR(layout->roam.min, c.roam.min, 1e-9) << label;
        EXPECT_NEAR(layout->roam.max, c.roam.max, 1e-9) << label;
        // The log rounds to whole points, and its last figure is half the roaming span: (574.10 -
        // 73.44) / 2 is about 250.
        EXPECT_EQ(homeLogLine(layout), QString::fromUtf8(c.log)) << label;
    }
}

// Each side asks for 190 + 38.4 = 228.4 points, so on 300 points the lowest feet x, 228.4, passes
// the highest, 71.6. The middle, 150, replaces a clamp with crossed bounds.
TEST(HomeSpotGeometry, NarrowDisplayPutsTheFeetInTheVisibleMiddle) {
    const BuddyDisplay narrow{3, QSizeF(300, 600), QRectF(0, 25, 300, 500), std::nullopt, true};
    const auto layout = HomeSpotGeometry::layout(HomeSpot{3, 0, 0}, {narrow});
    ASSERT_TRUE(layout);
    EXPECT_DOUBLE_EQ(layout->feet.x(), 150);
    EXPECT_DOUBLE_EQ(layout->window.left(), 0);  // wider than the display: kept at its left edge
    // The span around 150 would start at -40; its left end is held at 38.4, leaving 301.6 points
    // up to 340. Half of that is logged as 151, while the centimetres still read 5.0.
    EXPECT_EQ(homeLogLine(layout),
              u"home applied: display 3, feet (150,135), window (0,-20) 527x160, roam 38..340 (\u00b15.0 cm = 151 pt)");
}

TEST(HomeSpotGeometry, DisplayChoiceFallsBackToMainThenFirst) {
    // A second display that is not the main one, so that list order decides once the id is
    // unknown.
    BuddyDisplay plain = kMonitor;
    plain.id = 9;
    EXPECT_EQ(HomeSpotGeometry::displayFor(2, {kLaptop, kMonitor})->id, 2);
    EXPECT_EQ(HomeSpotGeometry::displayFor(5, {kMonitor, kLaptop})->id, 1);  // gone: the main one
    EXPECT_EQ(HomeSpotGeometry::displayFor(5, {kMonitor, plain})->id, 2);    // no main: the first
    EXPECT_EQ(HomeSpotGeometry::displayFor(5, {}), std::nullopt);
    EXPECT_EQ(HomeSpotGeometry::layout(HomeSpot{1, 0.5, 0.5}, {}), std::nullopt);
    EXPECT_EQ(homeLogLine(std::nullopt), u"home: none (along the bottom of the screen)");
}

TEST(HomeSpotGeometry, HomeFromAPointIsClampedToTheDisplay) {
    // The fractions are of the full display size, not the visible area: 378 / 1512 = 0.25 and 491
    // / 982 = 0.5. 1200 / 982 passes 1 and is held there.
    EXPECT_EQ(HomeSpotGeometry::homeAt(QPointF(378, 1200), kLaptop), (HomeSpot{1, 0.25, 1.0}));
    EXPECT_EQ(HomeSpotGeometry::homeAt(QPointF(-10, 491), kLaptop), (HomeSpot{1, 0.0, 0.5}));
    // A display without a size must not save a home that never reads back.
    const BuddyDisplay empty{4, QSizeF(0, 0), QRectF(), std::nullopt, true};
    // Dividing 0 by 0 would give NaN, which fromMap refuses, so this round trip fails unless both
    // fractions come out as numbers.
    const HomeSpot home = HomeSpotGeometry::homeAt(QPointF(0, 0), empty);
    EXPECT_EQ(HomeSpot::fromMap(home.toMap()), home);
}

}  // namespace
}  // namespace zivo::home_spot

/*
 * Runs the panel geometry and the full-screen rule over tables of named cases, with expected
 * values worked out by hand; SCOPED_TRACE adds the case's name to a failure. Many cases sit right
 * on an edge or a limit, where a changed comparison would show. The strip tests feed
 * stripClickArea's result into stripIgnoresMouse, so they check the two together. areaOf and
 * covers judge a click area without fixing how it is split into pieces.
 */
#include "host/panels/rules/panel_geometry.h"
#include "host/panels/rules/full_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zivo::host;
namespace geo = zivo::host::panel_geometry;

namespace {

// Leaves the physical width absent; the functions tested here do not read it.
geo::Display display(std::uint32_t id, ScreenRect frame, ScreenRect visible) {
    return {id, frame, visible, std::nullopt};
}

}  // namespace

TEST(PanelGeometry, TargetDisplayIsTheDeepestBottomDockElseTheFirst) {
    const ScreenRect left{0, 0, 1920, 1080};
    const ScreenRect right{1920, 0, 1920, 1080};
    // A usable bottom of 1010 gives an inset of 70 and wins. At 1079 the inset is exactly 1, which
    // is not more than 1, so the first display is taken. With the menu bar the usable area still
    // ends at 28 + 1052 = 1080, an inset of 0.
    const struct {
        const char* name;
        std::vector<geo::Display> displays;
        std::optional<std::size_t> expected;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"no dock anywhere", {display(1, left, left), display(2, right, right)}, 0},
        {"dock on the second", {display(1, left, left), display(2, right, {1920, 0, 1920, 1010})}, 1},
        {"equal docks: the earlier",
         {display(1, left, {0, 0, 1920, 1010}), display(2, right, {1920, 0, 1920, 1010})},
         0},
        {"a dock of one point does not count", {display(1, left, left), display(2, right, {1920, 0, 1920, 1079})}, 0},
        {"menu bar only", {display(1, left, {0, 28, 1920, 1052}), display(2, right, right)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geo::targetDisplay(c.displays), c.expected);
    }
}

TEST(PanelGeometry, StripStandsOnTheUsableAreaOrAtItsHome) {
    // The top is the usable bottom less 160: 1080 - 160 = 920, and below 28 + 700 - 160 = 568.
    EXPECT_EQ(geo::stripAboveDock({0, 0, 1920, 1080}), (ScreenRect{0, 920, 1920, 160}));
    EXPECT_EQ(geo::stripAboveDock({1920, 28, 1280, 700}), (ScreenRect{1920, 568, 1280, 160}));
    // The home's 100 is added to the display's left edge at 1920; its size is kept.
    EXPECT_EQ(geo::stripAtHome({1920, 0, 1280, 800}, {100, 600, 500, 160}), (ScreenRect{2020, 600, 500, 160}));
}

TEST(PanelGeometry, PopupCardKeepsItsMarginsAndStaysInsideSmallDisplays) {
    // The limits are card plus margin: 400 + 24 = 424 and 420 + 24 = 444. On the second display x
    // is 1920 + 1280 - 424 = 2776 and y is 28 + 700 - 444 = 284. At height 430 from 10, y would be
    // -4 and is raised to 10.
    const struct {
        const char* name;
        ScreenRect visible;
        geo::Anchor anchor;
        ScreenRect expected;
    } cases[] = {
        {"right", {0, 0, 1920, 1080}, geo::Anchor::Right, {1496, 636, 400, 420}},
        {"left", {0, 0, 1920, 1080}, geo::Anchor::Left, {24, 636, 400, 420}},
        {"above a dock, second display", {1920, 28, 1280, 700}, geo::Anchor::Right, {2776, 284, 400, 420}},
        {"narrower than 424: flush right", {0, 0, 410, 900}, geo::Anchor::Right, {0, 456, 400, 420}},
        {"narrower than 424: flush left", {0, 0, 410, 900}, geo::Anchor::Left, {10, 456, 400, 420}},
        {"lower than 444: flush with the top", {0, 10, 1000, 430}, geo::Anchor::Right, {576, 10, 400, 420}},
        {"smaller than the card", {0, 0, 300, 200}, geo::Anchor::Right, {0, 0, 300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geo::popupFrame(c.visible, c.anchor), c.expected);
    }
}

TEST(PanelGeometry, StripPassThroughUsesTheGrownHalfOpenHitRect) {
    // Grown by 6 this is {94,14 62x92}: it takes x from 94 to just under 156 and y from 14 to just
    // under 106.
    const ScreenRect hit{100, 20, 50, 80};
    // The pointer of the empty hit rect case, 100,50, would be inside if the rectangle were grown
    // before the check for emptiness. The cases with a drag or a held press keep the pointer off
    // any click area, so only those flags can explain the result.
    const struct {
        const char* name;
        bool hidden, dragging, pressHeld;
        std::optional<ScreenRect> hitRect;
        ScreenPoint pointer;
        bool ignores;
    } cases[] = {
        {"inside", false, false, false, hit, {120, 50}, false},
        {"6 left: the grown left edge belongs", false, false, false, hit, {94, 50}, false},
        {"6 above: the grown top edge belongs", false, false, false, hit, {120, 14}, false},
        {"7 left", false, false, false, hit, {93, 50}, true},
        {"6 right: the grown right edge does not belong", false, false, false, hit, {156, 50}, true},
        {"just inside the grown right edge", false, false, false, hit, {155.9, 50}, false},
        {"6 below: the grown bottom edge does not belong", false, false, false, hit, {120, 106}, true},
        {"no hit rect", false, false, false, std::nullopt, {120, 50}, true},
        {"empty hit rect", false, false, false, ScreenRect{100, 20, 0, 80}, {100, 50}, true},
        {"no hit rect while dragging", false, true, false, std::nullopt, {500, 50}, false},
        {"far away while a press is held", false, false, true, hit, {900, 50}, false},
        {"hidden and dragging", true, true, false, hit, {120, 50}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            geo::stripIgnoresMouse(c.hidden, c.dragging, c.pressHeld, geo::stripClickArea(c.hitRect, {}), c.pointer),
            c.ignores);
    }
}

namespace {

// A plain sum, so pieces that overlapped would give too large a value.
double areaOf(const std::vector<ScreenRect>& rects) {
    double area = 0;
    for (const ScreenRect& r : rects) {
        area += r.width * r.height;
    }
    return area;
}

bool covers(const std::vector<ScreenRect>& rects, const ScreenPoint& p) {
    return std::any_of(rects.begin(), rects.end(), [&](const ScreenRect& r) { return geo::containsPoint(r, p); });
}

}  // namespace

// The buddy (grown by 6 to 94,14 92x92) under another window's round buttons:
// the strip takes the mouse over the rest of him and never over a button.
TEST(PanelGeometry, StripClickAreaLeavesOutWhatIsKeptClear) {
    const ScreenRect hit{100, 20, 80, 80};
    // Shares x 160 to 186 and y 14 to 40 with the grown rectangle, which takes away 26 by 26.
    const ScreenRect close{160, 0, 40, 40};  // over his top-right corner
    // Shares x 94 to 110 and y 50 to 70, which takes away 16 by 20. It does not touch the other
    // button, so both areas are subtracted in full.
    const ScreenRect mute{80, 50, 30, 20};   // over his left edge
    // Points come in pairs around a cut: 159.9 is taken and 160 passed on at the corner button's
    // left edge. Its bottom edge at y 40 is taken again, since a hole is half-open as well. A
    // button of zero width cuts nothing.
    const struct {
        const char* name;
        std::vector<ScreenRect> keptClear;
        double area;
        std::vector<ScreenPoint> taken, passed;
    } cases[] = {
        {"nothing kept clear", {}, 92 * 92, {{94, 14}, {185.9, 105.9}}, {{93, 50}, {186, 50}}},
        {"a button beside him", {{300, 20, 40, 40}}, 92 * 92, {{140, 60}}, {{310, 30}}},
        {"a button over his corner",
         {close},
         92 * 92 - 26 * 26,
         {{159.9, 39.9}, {170, 40}, {140, 20}},
         {{160, 39.9}, {185, 14}}},
        {"two buttons", {close, mute}, 92 * 92 - 26 * 26 - 16 * 20, {{110, 60}, {100, 70}}, {{109.9, 50}, {94, 69.9}}},
        {"an empty button", {{120, 40, 0, 30}}, 92 * 92, {{120, 50}}, {}},
        {"a button over all of him", {{0, 0, 400, 160}}, 0, {}, {{140, 60}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto area = geo::stripClickArea(hit, c.keptClear);
        // The total catches a wrong cut that the sample points miss.
        EXPECT_NEAR(areaOf(area), c.area, 1e-9);
        for (const ScreenPoint& p : c.taken) {
            // Checked on the pieces and through stripIgnoresMouse, so a failure tells which of the
            // two is wrong.
            EXPECT_TRUE(covers(area, p)) << p.x << "," << p.y;
            EXPECT_FALSE(geo::stripIgnoresMouse(false, false, false, area, p)) << p.x << "," << p.y;
        }
        for (const ScreenPoint& p : c.passed) {
            EXPECT_FALSE(covers(area, p)) << p.x << "," << p.y;
            EXPECT_TRUE(geo::stripIgnoresMouse(false, false, false, area, p)) << p.x << "," << p.y;
        }
    }
    // Without a hit rectangle there is nothing to cut, whatever is kept clear.
    EXPECT_TRUE(geo::stripClickArea(std::nullopt, {close}).empty());
}

TEST(PanelGeometry, PopupPassThroughUsesRectsGrownByFour) {
    // The first grows to {6,6 108x48}, so 6,6 is inside and x 114 is just outside. The second
    // grows to {6,296 388x108}; the point 200,200 lies in the gap between the two and passes
    // through.
    const std::vector<ScreenRect> rects{{10, 10, 100, 40}, {10, 300, 380, 100}};
    EXPECT_FALSE(geo::popupIgnoresMouse(true, rects, {6, 6}));
    EXPECT_TRUE(geo::popupIgnoresMouse(true, rects, {114, 20}));
    EXPECT_FALSE(geo::popupIgnoresMouse(true, rects, {200, 350}));
    EXPECT_TRUE(geo::popupIgnoresMouse(true, rects, {200, 200}));
    EXPECT_TRUE(geo::popupIgnoresMouse(true, {}, {20, 20}));
    // The point is inside the first rectangle, so being off screen alone decides this.
    EXPECT_TRUE(geo::popupIgnoresMouse(false, rects, {20, 20}));
}

TEST(PanelGeometry, NotchIsTheBandAboveTheUsableAreaAtHalfWidth) {
    // x is half of 1280 within the display, without its global 1920; the height is the 25 above
    // the usable area.
    const auto n = geo::notch(display(1, {1920, 0, 1280, 800}, {1920, 25, 1280, 700}));
    EXPECT_EQ(n.rect, (ScreenRect{640, 0, 0, 25}));
    EXPECT_FALSE(n.notched);
    EXPECT_EQ(geo::notch(display(1, {0, 0, 800, 600}, {0, 0, 800, 600})).rect, (ScreenRect{400, 0, 0, 0}));
}

TEST(PanelGeometry, RectTextHasWholeNumbers) {
    // Each number is rounded, not cut off: 1920.6 becomes 1921 and 0.4 becomes 0.
    EXPECT_EQ(geo::rectText(ScreenRect{0.4, 920, 1920.6, 160}), "(0,920 1921x160)");
    EXPECT_EQ(geo::rectText(std::nullopt), "none");
}

TEST(FullScreen, OnlyTheFrontmostOtherAppCoveringThatDisplayCounts) {
    using full_screen::WindowEntry;
    const ScreenRect left{0, 0, 1920, 1080};
    const ScreenRect right{1920, 0, 1920, 1080};
    const WindowEntry fullOnRight{77, 0, right};
    // In the case within a point the four values differ by 0.5, 0.5, 0.5 and 0.4, all under one.
    // The entries lacking a value would match if the gap were ignored, so they show that such an
    // entry is skipped rather than guessed.
    const struct {
        const char* name;
        std::optional<std::int64_t> front;
        std::optional<std::vector<WindowEntry>> windows;
        ScreenRect display;
        bool expected;
    } cases[] = {
        {"full screen on that display", 77, std::vector{fullOnRight}, right, true},
        // Same size, other display: the origin tells them apart.
        {"full screen on the other display of one size", 77, std::vector{fullOnRight}, left, false},
        {"within a point", 77, std::vector{WindowEntry{77, 0, ScreenRect{1920.5, 0.5, 1919.5, 1080.4}}}, right, true},
        {"another process's window", 77, std::vector{WindowEntry{78, 0, right}}, right, false},
        {"not an ordinary window", 77, std::vector{WindowEntry{77, 1, right}}, right, false},
        {"entry lacking a value is skipped", 77,
         std::vector{WindowEntry{77, std::nullopt, right}, WindowEntry{77, 0, std::nullopt}}, right, false},
        {"no frontmost app", std::nullopt, std::vector{fullOnRight}, right, false},
        {"the host itself", 4242, std::vector{WindowEntry{4242, 0, right}}, right, false},
        {"unreadable window list", 77, std::nullopt, right, false},
        {"smaller window", 77, std::vector{WindowEntry{77, 0, ScreenRect{1920, 0, 1900, 1080}}}, right, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 4242 is the host's own process in every case, so the case with 4242 in front fails
        // although its window fills the display.
        EXPECT_EQ(full_screen::otherAppIsFullScreen(c.front, 4242, c.windows, c.display), c.expected);
    }
}

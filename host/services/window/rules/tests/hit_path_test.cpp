/*
 * Checks the outline geometry, the click-through decision built on it and the redraw throttle for
 * the mask. One triangle serves both the geometry and the click-through cases, so changing its
 * corners shifts the expected results in both tables. The throttle test passes its own times, so
 * it needs no real clock.
 */
#include "host/services/window/rules/hit_path.h"
#include "host/panels/rules/mask_throttle.h"
#include "host/services/window/rules/click_through.h"

#include <gtest/gtest.h>

using namespace zivo::host;

namespace {
// A triangle with its top-left origin, y downwards, as the app draws it.
const std::vector<ScreenPoint> triangle{{100, 100}, {300, 100}, {200, 300}};
}  // namespace

TEST(HitPath, FewerThanThreePointsMakeNoPath) {
    EXPECT_FALSE(hit_path::make({}));
    EXPECT_FALSE(hit_path::make({{1, 1}, {5, 5}}));
    EXPECT_TRUE(hit_path::make(triangle));
}

TEST(HitPath, InsideOrWithinTheToleranceBand) {
    const auto path = *hit_path::make(triangle);
    // The band includes its edge: the top side lies at y 100, so 98 is in and 97 is out. At the
    // corner (100, 100) the diagonal point 98.6 is about 1.98 away and 98.5 about 2.12, which
    // shows that the corner is round, not square.
    const struct {
        const char* name;
        double tolerance;
        ScreenPoint p;
        bool inside;
    } cases[] = {
        {"centre", 2, {200, 150}, true},
        {"2 above the top edge", 2, {200, 98}, true},
        {"3 above the top edge", 2, {200, 97}, false},
        {"round join: within 2 of a corner, diagonally", 2, {98.6, 98.6}, true},
        {"beyond the round join", 2, {98.5, 98.5}, false},
        {"tolerance 0: only the polygon", 0, {200, 99}, false},
        {"tolerance 0: inside still counts", 0, {200, 101}, true},
        {"far outside", 10, {20, 20}, false},
        {"below the tip within 10", 10, {200, 309}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hit_path::contains(path, c.tolerance, c.p), c.inside);
    }
}

TEST(HitPath, NonZeroWindingFillsTheOverlapOfASelfCrossingOutline) {
    // A five-pointed star drawn in one stroke: its centre has winding 2.
    const auto star = *hit_path::make({{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}});
    // Two edges pass this point in the same direction and add up to 2; an even-odd rule would see
    // two crossings and leave a hole here.
    EXPECT_TRUE(hit_path::contains(star, 0, {50, 50}));
    // Four edges count for this point, two upwards and two downwards in the sum, and cancel to 0.
    EXPECT_FALSE(hit_path::contains(star, 0, {5, 80}));
}

TEST(ClickThrough, FollowsTheOutlineUnlessHiddenOrPressed) {
    const std::optional<hit_path::HitPath> path = hit_path::make(triangle);
    const std::optional<hit_path::HitPath> none;
    // The last two rows differ in who has the press: while the window takes clicks a press freezes
    // it, but while it passes them through the press belongs elsewhere and the outline still
    // decides.
    const struct {
        const char* name;
        bool visible, ignoring, pressed, hasOutline;
        const std::optional<hit_path::HitPath>* path;
        ScreenPoint pointer;
        std::optional<bool> wanted;
    } cases[] = {
        {"no outline yet: takes every click", true, true, false, false, &none, {5, 5}, false},
        {"degenerate outline: passes every click", true, false, false, true, &none, {200, 150}, true},
        {"pointer inside", true, true, false, true, &path, {200, 150}, false},
        {"pointer outside", true, false, false, true, &path, {20, 20}, true},
        {"hidden: left alone", false, false, false, true, &path, {20, 20}, std::nullopt},
        {"press held while taking clicks: left alone", true, false, true, true, &path, {20, 20}, std::nullopt},
        {"press elsewhere while passing through", true, true, true, true, &path, {200, 150}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The values fill Situation in the order its fields are declared, with 2 as the inset.
        // Four booleans stand side by side, so reordering those fields would mix them up without a
        // compile error.
        click_through::Situation s{c.visible, c.ignoring, c.pressed, c.hasOutline, c.path, 2, c.pointer};
        // Comparing optionals keeps false, which means take the mouse, apart from no value, which
        // means leave the window as it is.
        EXPECT_EQ(click_through::wanted(s), c.wanted);
    }
}

TEST(MaskThrottle, ABurstRedrawsAtOnceThenOnceAtTheEndOfTheInterval) {
    using Kind = MaskThrottle::Decision::Kind;
    MaskThrottle throttle;
    EXPECT_EQ(throttle.schedule(10.0, false).kind, Kind::ApplyNow);
    throttle.applied(10.0);
    const auto deferred = throttle.schedule(10.01, false);
    EXPECT_EQ(deferred.kind, Kind::Defer);
    // The delay is what remains of a thirtieth of a second: 0.0333 less the 0.01 already gone,
    // about 0.0233.
    EXPECT_NEAR(deferred.delay, 1.0 / 30 - 0.01, 1e-9);
    // One redraw is already waiting, so later requests in the burst add nothing.
    EXPECT_EQ(throttle.schedule(10.02, false).kind, Kind::Nothing);
    EXPECT_EQ(throttle.schedule(10.03, false).kind, Kind::Nothing);
    // A new size is never held back.
    EXPECT_EQ(throttle.schedule(10.03, true).kind, Kind::ApplyNow);
    throttle.applied(10.04);
    // Applying the new size also settles the deferred redraw, so none is left waiting.
    EXPECT_FALSE(throttle.pending());
    // 0.04 seconds have passed since 10.04, more than the interval, so this one need not wait.
    EXPECT_EQ(throttle.schedule(10.08, false).kind, Kind::ApplyNow);
}

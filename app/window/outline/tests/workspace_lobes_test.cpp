/*
 * Pins the lobe layout for several workspace sizes, then the helpers that shift lobes, find their
 * content rectangle, blend them and print them. Expected values are written as the layout's own
 * fractions or worked out by hand.
 */
#include "app/window/outline/workspace_lobes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zivo::window {
namespace {

TEST(WorkspaceLobesTest, BodyOrbAndButtonsForTheFullWorkspace) {
    const auto lobes = workspaceLobes({1100, 760});
    const Lobe expected[] = {
        {{489.5, 380}, 396, 281.2, 4},
        {{913, 182.4}, 82.5, 76, 2},
        {{918.5, 577.6}, 63.8, 59.28, 2},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lobes[i].centre.x(), expected[i].centre.x(), 1e-9) << i;
        EXPECT_NEAR(lobes[i].centre.y(), expected[i].centre.y(), 1e-9) << i;
        EXPECT_NEAR(lobes[i].rx, expected[i].rx, 1e-9) << i;
        EXPECT_NEAR(lobes[i].ry, expected[i].ry, 1e-9) << i;
        // Exact, because at 760 points the squeeze is 0 and the exponents are plain 4 and 2.
        EXPECT_EQ(lobes[i].n, expected[i].n) << i;
    }
}

// A small screen's workspace (1280 x 720 at a scale of 2 gives 592 x 312
// points): the body takes nearly its whole height and squares off, so its
// zone holds the header, the room bar and a room with several rows; at the
// comfortable height and above the body keeps its shape.
TEST(WorkspaceLobesTest, OnASmallScreenTheBodyTakesTheHeight) {
    // The squeeze is (420 - height) / 100 held to 0..1: 312 gives 1.08, cut to 1; 370 gives 0.5,
    // so ry is 0.43 of the height and n is 6; 420 gives 0.
    const struct {
        QSizeF size;
        double ry, n, zoneHeight;
    } cases[] = {
        {{592, 312}, 0.49 * 312, 8, 2 * (0.49 * 312 * std::pow(2, -1.0 / 8) - 22)},
        {{592, 370}, (0.37 + 0.06) * 370, 6, 2 * (0.43 * 370 * std::pow(2, -1.0 / 6) - 22)},
        {{592, 420}, 0.37 * 420, 4, 2 * (0.37 * 420 * std::pow(2, -0.25) - 22)},
        {{1100, 760}, 281.2, 4, 428.92},
    };
    for (const auto& c : cases) {
        const Lobe body = workspaceLobes(c.size)[0];
        EXPECT_NEAR(body.ry, c.ry, 1e-9) << c.size.height();
        EXPECT_NEAR(body.n, c.n, 1e-9) << c.size.height();
        EXPECT_NEAR(lobeZone(body).height(), c.zoneHeight, 0.01) << c.size.height();
        EXPECT_LE(body.centre.y() + body.ry, c.size.height()) << c.size.height();
    }
    // 152.88 * 2^(-1/8) is about 140.2; less 22 and doubled, that is about 236.
    EXPECT_GT(lobeZone(workspaceLobes({592, 312})[0]).height(), 230);
}

TEST(WorkspaceLobesTest, TranslationMovesCentresOnly) {
    const std::vector<Lobe> lobes{{{1, 2}, 3, 4, 4}, {{5, 6}, 7, 8, 2}};
    const auto moved = translateLobes(lobes, {10, -20});
    EXPECT_EQ(moved[0], (Lobe{{11, -18}, 3, 4, 4}));
    EXPECT_EQ(moved[1], (Lobe{{15, -14}, 7, 8, 2}));
}

TEST(WorkspaceLobesTest, ZoneIsTheInscribedRectangleLessTheMargin) {
    struct Case {
        Lobe lobe;
        double width, height;
    };
    const double half = std::sqrt(0.5);
    // In the first case 30 * 0.707 is 21.2, less than the margin, so the width stops at 0 while
    // the height stays about 12.6. In the last, one zero radius empties both sides although ry is
    // 40.
    const Case cases[] = {
        {{{0, 0}, 30, 40, 2}, 2 * std::max(30 * half - 22, 0.0), 2 * std::max(40 * half - 22, 0.0)},
        {{{489.5, 380}, 396, 281.2, 4}, 2 * (396 * std::pow(2, -0.25) - 22), 2 * (281.2 * std::pow(2, -0.25) - 22)},
        {{{5, 5}, 0, 40, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        const QRectF zone = lobeZone(c.lobe);
        EXPECT_NEAR(zone.width(), c.width, 1e-9);
        EXPECT_NEAR(zone.height(), c.height, 1e-9);
        EXPECT_EQ(zone.center(), c.lobe.centre);
    }
    // The workspace's own zone, about 621.99 x 428.92 points.
    const QRectF body = lobeZone(workspaceLobes({1100, 760})[0]);
    EXPECT_NEAR(body.width(), 621.99, 0.01);
    EXPECT_NEAR(body.height(), 428.92, 0.01);
}

TEST(LobeTest, BlendTextAndExactEquality) {
    const Lobe a{{0, 10}, 10, 20, 2}, b{{100, 30}, 30, 40, 4};
    EXPECT_EQ(lerp(a, b, 0.5), (Lobe{{50, 20}, 20, 30, 3}));
    // Past t = 1 the blend runs on beyond b: x reaches 200 and the exponent 2 + 2 * 2 = 6.
    EXPECT_EQ(lerp(a, b, 2), (Lobe{{200, 50}, 50, 60, 6}));
    // A difference of 1e-13 would pass QPointF's fuzzy comparison but must count as a move here.
    EXPECT_NE(a, (Lobe{{1e-13, 10}, 10, 20, 2}));
    EXPECT_EQ(Lobe({{1.26, 2}, 3.04, 4, 2}).toString(), "Lobe(center: (1.3, 2.0), rx: 3.0, ry: 4.0, n: 2.00)");
}

}  // namespace
}  // namespace zivo::window

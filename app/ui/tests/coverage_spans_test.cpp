/*
 * Checks the coverage spans of a filled path and the scaling of packed pixels. coverageOf gathers
 * the spans of one path into a map of pixels, checking their order on the way, and the tests
 * compare that map with areas and pixel counts worked out by hand.
 */
#include "app/ui/coverage_spans.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <numbers>
#include <utility>

namespace zivo::ui {
namespace {

// Coverage per pixel, summed over every call.
struct Coverage {
    // Keyed by (x, y). Values are added, not replaced, so a pixel reported twice at full coverage
    // would show 510 and fail the comparisons with 255.
    std::map<std::pair<int, int>, int> pixels;
    bool ok = false;

    double total() const {
        double sum = 0;
        for (const auto& [pixel, value] : pixels) sum += value / 255.0;
        return sum;
    }
    // A pixel that no span reported counts as 0.
    int at(int x, int y) const {
        const auto found = pixels.find({x, y});
        return found == pixels.end() ? 0 : found->second;
    }
};

Coverage coverageOf(const QPainterPath& path, QRect clip = QRect(0, 0, 400, 400)) {
    Coverage c;
    c.ok = forEachCoverageSpan(path, clip, [&](int y, std::span<const CoverageSpan> spans) {
        // Starts anew with each call, so order and overlap are checked among the spans of that
        // call only.
        int previousEnd = std::numeric_limits<int>::min();
        for (const CoverageSpan& span : spans) {
            EXPECT_GE(span.x, previousEnd) << "spans left to right";
            previousEnd = span.x + span.length;
            for (int x = span.x; x < span.x + span.length; ++x) c.pixels[{x, y}] += span.coverage;
        }
    });
    return c;
}

// The rectangle runs from x 2 to 6.5: pixels 2 to 5 are full and pixel 6 is half covered, about
// 128 of 255. Two rows of five make the 10 pixels.
TEST(CoverageSpansTest, ARectangleCoversItsPixelsAndHalfOfTheOneItEndsIn) {
    QPainterPath path;
    path.addRect(QRectF(2, 10, 4.5, 2));
    const Coverage c = coverageOf(path);
    ASSERT_TRUE(c.ok);
    for (int y : {10, 11}) {
        for (int x = 2; x < 6; ++x) EXPECT_EQ(c.at(x, y), 255) << x << "," << y;
        EXPECT_NEAR(c.at(6, y), 128, 1);
    }
    EXPECT_EQ(c.pixels.size(), 10u);
}

TEST(CoverageSpansTest, CurvesCoverTheirArea) {
    QPainterPath circle;  // cubic curves
    circle.addEllipse(QPointF(200, 200), 90.3, 90.3);
    const Coverage c = coverageOf(circle);
    ASSERT_TRUE(c.ok);
    // The area is about 25617 pixels, and the 0.2 percent allowed is about 51.
    EXPECT_NEAR(c.total(), std::numbers::pi * 90.3 * 90.3, 0.002 * std::numbers::pi * 90.3 * 90.3);
    EXPECT_EQ(c.at(200, 200), 255);
    // 100 above the centre lies outside the radius of 90.3.
    EXPECT_EQ(c.at(200, 100), 0);
}

TEST(CoverageSpansTest, TheFillRuleDecidesAnInnerSquare) {
    struct Case {
        Qt::FillRule rule;
        int inside;
    };
    // A point in the inner square is enclosed twice in the same direction. Two is even, so the
    // odd-even rule leaves a hole, while the winding number 2 is not zero and fills it.
    for (const Case& rule : {Case{Qt::OddEvenFill, 0}, Case{Qt::WindingFill, 255}}) {
        QPainterPath path;
        path.setFillRule(rule.rule);
        path.addRect(QRectF(10, 10, 100, 100));
        path.addRect(QRectF(40, 40, 40, 40));  // the same direction
        const Coverage c = coverageOf(path);
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(c.at(20, 20), 255);
        EXPECT_EQ(c.at(60, 60), rule.inside);
    }
}

TEST(CoverageSpansTest, NothingLeavesTheClip) {
    QPainterPath path;
    path.addEllipse(QPointF(50, 50), 80, 80);
    const Coverage c = coverageOf(path, QRect(20, 30, 40, 10));
    ASSERT_TRUE(c.ok);
    // The clip is 40 by 10. Its farthest corner, (20, 30), is about 36 from the centre, well
    // within the radius of 80, so all 400 pixels are full.
    EXPECT_EQ(c.pixels.size(), 400u);
    for (const auto& [pixel, value] : c.pixels) {
        EXPECT_TRUE(QRect(20, 30, 40, 10).contains(pixel.first, pixel.second));
        EXPECT_EQ(value, 255);
    }
}

// Each input must both return false and leave the callback uncalled, so a caller can draw another
// way without undoing spans.
TEST(CoverageSpansTest, WhatCannotBeRasterizedCallsNothing) {
    QPainterPath huge;
    // Only the path is too wide here; a small clip does not make it acceptable.
    huge.addRect(QRectF(0, 0, 1e6, 10));
    QPainterPath tooManyPoints;
    tooManyPoints.moveTo(0, 0);
    // A zigzag whose coordinates stay below 400, so the number of points is what rules it out.
    for (int i = 0; i < 40000; ++i) tooManyPoints.lineTo(i % 2 ? 10 : 20, i * 0.01);
    QPainterPath inside;
    inside.addRect(QRectF(0, 0, 10, 10));
    const std::pair<const char*, std::pair<QPainterPath, QRect>> cases[] = {
        {"empty", {QPainterPath(), QRect(0, 0, 10, 10)}},
        {"beyond the rasterizer's range", {huge, QRect(0, 0, 10, 10)}},
        {"too many points", {tooManyPoints, QRect(0, 0, 10, 10)}},
        {"empty clip", {inside, QRect()}},
    };
    for (const auto& [name, input] : cases) {
        const Coverage c = coverageOf(input.first, input.second);
        EXPECT_FALSE(c.ok) << name;
        EXPECT_TRUE(c.pixels.empty()) << name;
    }
}

TEST(CoverageSpansTest, ScalingChannelsRoundsEachByte) {
    struct Case {
        std::uint32_t pixel, by, expected;
    };
    // By 128, the byte 0x80 becomes 64.25 and so 0x40, and 0x01 becomes 0.502, which rounds up to
    // 0x01 where truncation would give 0.
    for (const Case& c : {Case{0xFFFFFFFF, 255, 0xFFFFFFFF}, Case{0xFFFFFFFF, 0, 0}, Case{0x80FF4001, 128, 0x40802001},
                          Case{0x01020304, 255, 0x01020304}}) {
        EXPECT_EQ(scaleChannels(c.pixel, c.by), c.expected) << std::hex << c.pixel << " by " << std::dec << c.by;
    }
}

}  // namespace
}  // namespace zivo::ui

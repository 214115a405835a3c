/*
 * Checks the layout arithmetic around the mascot's head against hand-computed values: where a
 * speech bubble and its tail go, where the listening wave sits, and how the typing dots and wave
 * bars move. The functions are called with plain sizes, positions and times and share no state, so
 * each expectation can be worked out alone.
 */
#include "app/buddy_stage/presence_geometry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace zivo::buddy_stage {
namespace {

struct PlaceCase {
    const char* name;
    QSizeF size;
    QRectF area;
    QPointF anchor;
    BubblePlacement placement;
};

TEST(PresenceGeometryTest, BubblesGoAboveWhenTheyFitElseToTheRoomierSide) {
    const QRectF area(0, 0, 400, 300);
    // Above, the tail tip is 6 over the anchor and the bubble 8 over the tip: 200 - 6 - 8 - 30 =
    // 156. An anchor at y 40 would give -4, outside the inset of 4, so the bubble goes beside: 40
    // away, centred 18 below the anchor, with equal room on both sides choosing the right. Against
    // the bottom the bubble moves up to 100 - 4 - 60 = 36 while the tail stays at 60 + 18 = 78.
    const PlaceCase cases[] = {
        {"above", {100, 30}, area, {200, 200}, {{150, 156, 100, 30}, BubbleSide::above, {200, 194}}},
        {"above, clamped to the area, the tail still clear of the corner",
         {100, 30},
         area,
         {20, 200},
         {{4, 156, 100, 30}, BubbleSide::above, {20, 194}}},
        {"anchor closer than the corner radius: beside",
         {100, 30},
         area,
         {15, 200},
         {{55, 203, 100, 30}, BubbleSide::right, {47, 218}}},
        {"no room above, the middle: right",
         {100, 30},
         area,
         {200, 40},
         {{240, 43, 100, 30}, BubbleSide::right, {232, 58}}},
        {"no room above, near the right: left",
         {100, 30},
         area,
         {380, 40},
         {{240, 43, 100, 30}, BubbleSide::left, {348, 58}}},
        {"narrower area: at its left inset",
         {100, 30},
         {0, 0, 80, 300},
         {40, 40},
         {{4, 43, 100, 30}, BubbleSide::right, {72, 58}}},
        {"an empty thinking bubble", {46, 26}, area, {200, 200}, {{177, 160, 46, 26}, BubbleSide::above, {200, 194}}},
        {"beside, against the bottom",
         {100, 60},
         {0, 0, 400, 100},
         {200, 60},
         {{240, 36, 100, 60}, BubbleSide::right, {232, 78}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BubblePlacement p = placeBubble(c.size, c.area, c.anchor);
        EXPECT_EQ(p.side, c.placement.side);
        EXPECT_EQ(p.rect, c.placement.rect);
        EXPECT_EQ(p.tail, c.placement.tail);
    }
}

TEST(PresenceGeometryTest, TheWaveSitsOutsideTheEarItListensWith) {
    // The character's right ear is on the viewer's left: 100 - 0.1 * 144 = 85.6. Qt compares these
    // points and rectangles approximately, so the decimals need not match to the last bit.
    EXPECT_EQ(listeningEarPoint(ListeningEar::characterRight, 100, 144), QPointF(85.6, 84.48));
    EXPECT_EQ(listeningEarPoint(ListeningEar::characterLeft, 100, 144), QPointF(114.4, 84.48));
    const QRectF area(0, 0, 400, 144);
    // A gap of 3 separates wave and ear: 85.6 - 3 - 34 = 48.6.
    EXPECT_EQ(listeningWaveRect(area, ListeningEar::characterRight, 100, 144), QRectF(48.6, 75.48, 34, 18));
    EXPECT_EQ(listeningWaveRect(area, ListeningEar::characterLeft, 100, 144), QRectF(117.4, 75.48, 34, 18));
    // Unclamped the wave would start at 117.4; the right edge holds it at 120 - 34 = 86.
    EXPECT_EQ(listeningWaveRect({0, 0, 120, 144}, ListeningEar::characterLeft, 100, 144), QRectF(86, 75.48, 34, 18));
    EXPECT_EQ(listeningWaveRect({0, 80, 20, 10}, ListeningEar::characterRight, 10, 144), QRectF(0, 80, 34, 18))
        << "an area smaller than the wave keeps its top-left";
}

TEST(PresenceGeometryTest, TypingDotsHopOneAfterAnotherAndRestHalfTheCycle) {
    const auto still = typingDots(0);
    EXPECT_DOUBLE_EQ(still[0].raise, 0);
    EXPECT_DOUBLE_EQ(still[0].opacity, 0.35);
    // 2.2 is both the cycles per second and the hop height; this time is a quarter cycle, where
    // the sine peaks.
    const auto top = typingDots(0.25 / 2.2);
    EXPECT_NEAR(top[0].raise, 2.2, 1e-12);
    EXPECT_NEAR(top[0].opacity, 0.8, 1e-12);
    // Each dot trails the one before by 0.22 of a cycle: 0.25 - 0.22 = 0.03.
    EXPECT_NEAR(top[1].raise, 2.2 * std::sin(2 * std::numbers::pi * 0.03), 1e-12);
    const auto resting = typingDots(0.75 / 2.2);
    EXPECT_NEAR(resting[0].raise, 0, 1e-12) << "the second half of the cycle rests";
}

TEST(PresenceGeometryTest, WaveBarsAreTallestInTheMiddleAndNeverShorterThanWide) {
    // Five bars of 5 and four gaps of 4 fill the 41 exactly, hence the step of 9.
    const QRectF rect(10, 20, 41, 18);
    for (const double time : {0.0, 0.3, 1.7}) {
        const auto loud = listeningWaveBars(rect, 1, time);
        for (int i = 0; i < 5; ++i) {
            EXPECT_DOUBLE_EQ(loud[i].left(), 10 + 9 * i);
            EXPECT_DOUBLE_EQ(loud[i].width(), 5);
            EXPECT_DOUBLE_EQ(loud[i].center().y(), 29);
        }
        EXPECT_GT(loud[2].height(), loud[0].height());
        EXPECT_GT(loud[2].height(), loud[4].height());
        const auto quiet = listeningWaveBars(rect, -3, time);
        for (int i = 0; i < 5; ++i) {
            EXPECT_GE(quiet[i].height(), 5);
            // The tolerance lets a bar have equal height at both levels.
            EXPECT_LT(quiet[i].height(), loud[i].height() + 1e-9);
        }
    }
}

}  // namespace
}  // namespace zivo::buddy_stage

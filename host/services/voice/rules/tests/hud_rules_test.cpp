/*
 * Checks the numbers behind the voice panel: where it stands on the screen, and what is drawn in
 * it. A level is chosen from what is heard, smoothed and turned into an amplitude, which then
 * bounds the wave points inside their band; text line and glyph are chosen separately from the
 * same speaking state. Coordinates grow downwards, so a smaller y is higher up.
 */
#include "host/services/voice/rules/hud_geometry.h"
#include "host/services/voice/rules/wave_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zivo::host::voice {
namespace {

using hud_geometry::Screen;

// No expected panel means there is no screen to stand on.
struct GeometryCase {
    const char* name;
    QPointF pointer;
    std::vector<Screen> screens;
    std::optional<QRectF> panel;
};

// The panel keeps 16 from the right edge and 8 below the top. For the laptop that is 1440 - 300 -
// 16 = 1124 and 25 + 8 = 33. The top is the lower of the free area's and the inset: with the
// housing, 32 wins over 20 and gives 40.
TEST(HudGeometryTest, PanelStandsTopRightOfThePointersScreen) {
    const Screen laptop{{0, 0, 1440, 900}, {0, 25, 1440, 875}, 0};
    const Screen right{{1440, -200, 1920, 1080}, {1440, -200, 1920, 1040}, 0};
    const Screen small{{0, 0, 320, 480}, {0, 30, 320, 450}, 12};
    const Screen housing{{0, 0, 1512, 982}, {0, 20, 1512, 962}, 32};
    // A pointer at x = 1440 lies on the edge both screens share, so containment must leave out the
    // right edge; the first screen in the list serves as the main one.
    const std::vector<GeometryCase> cases = {
        {"top panel", {700, 400}, {laptop}, QRectF(1124, 33, 300, 74)},
        {"second screen", {2000, 100}, {laptop, right}, QRectF(3044, -192, 300, 74)},
        {"left edge belongs to the second screen", {1440, 0}, {laptop, right}, QRectF(3044, -192, 300, 74)},
        {"pointer off every screen: the main one", {-500, -500}, {laptop, right}, QRectF(1124, 33, 300, 74)},
        // 320 - 32 leaves 288; the top inset (12) is below the free area's top (30).
        {"small screen", {10, 10}, {small}, QRectF(16, 38, 288, 74)},
        {"housing deeper than the top panel", {5, 5}, {housing}, QRectF(1196, 40, 300, 74)},
        {"no screen", {0, 0}, {}, std::nullopt},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hud_geometry::panelFrame(c.pointer, c.screens), c.panel);
    }
}

// 20 - 32 would be -12, so the width is clamped to 0.
TEST(HudGeometryTest, ATinyScreenGetsAnEmptyPanelNotANegativeOne) {
    const auto panel = hud_geometry::panelFrame({1, 1}, {Screen{{0, 0, 20, 20}, {0, 0, 20, 20}, 0}});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width(), 0);
}

// Speaking is looked at first, then thinking, then the microphone; a measured output is ignored
// unless speaking. The unmeasured swell is 0.22 at phase 0 and peaks at 0.36 where the sine is 1,
// which acos(0) = pi/2 provides.
TEST(WaveDrawingTest, TargetLevelFollowsWhatIsHeard) {
    struct Case {
        const char* name;
        bool speaking;
        std::optional<double> output;
        bool thinking;
        double input;
        double phase;
        double target;
    };
    const Case cases[] = {
        {"speaking with a measured reply", true, 0.5, true, 0.9, 1, 0.5},
        {"speaking unmeasured swells", true, std::nullopt, false, 0.9, std::acos(0.0), 0.36},
        {"speaking unmeasured, still (reduced motion)", true, std::nullopt, false, 0.9, 0, 0.22},
        {"thinking idles", false, 0.5, true, 0.9, 1, 0.06},
        {"listening follows the microphone", false, 0.5, false, 0.9, 1, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(wave_drawing::targetLevel(c.speaking, c.output, c.thinking, c.input, c.phase), c.target, 1e-12);
    }
    // 3.6 per second; reduced motion pins the phase to 0, which is what holds the swell at 0.22.
    EXPECT_DOUBLE_EQ(wave_drawing::phase(10, false), 36);
    EXPECT_DOUBLE_EQ(wave_drawing::phase(10, true), 0);
}

TEST(WaveDrawingTest, SmoothedLevelAndAmplitude) {
    // A quarter of the gap is closed: 0.2 + 0.8 / 4.
    EXPECT_DOUBLE_EQ(wave_drawing::smoothed(0.2, 1), 0.4);
    // 1.8 + 12 * 0.5; the 1.8 remains at level 0, so the waves never lie quite flat.
    EXPECT_DOUBLE_EQ(wave_drawing::amplitude(0.5), 7.8);
    EXPECT_DOUBLE_EQ(wave_drawing::amplitude(3), 13.8);  // capped at a full level
    EXPECT_DOUBLE_EQ(wave_drawing::amplitude(-0.1), 1.8);
}

// A caption loses its end when too long, while the live transcript loses its start, so the newest
// words stay in sight.
TEST(WaveDrawingTest, CaptionWinsAndTheTranscriptHidesWhileSpeaking) {
    const auto caption = wave_drawing::textLine(QStringLiteral("Opening Files"), QStringLiteral("open files"), false);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text, "Opening Files");
    EXPECT_EQ(caption->elide, wave_drawing::Elide::Tail);
    const auto live = wave_drawing::textLine(std::nullopt, QStringLiteral("open files"), false);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->elide, wave_drawing::Elide::Head);
    EXPECT_FALSE(wave_drawing::textLine(std::nullopt, QStringLiteral("open files"), true));
    EXPECT_FALSE(wave_drawing::textLine(std::nullopt, QString(), false));
}

// Without text the band is the right 200 of the width, or all of it when the panel is narrower.
// With text it begins at 16 and runs to the right edge. The text line keeps 14 on both sides: 300
// - 28 = 272.
TEST(WaveDrawingTest, BandKeepsRightWithoutTextAndSpansWithIt) {
    EXPECT_EQ(wave_drawing::band(300, false), QRectF(100, 0, 200, 54));
    EXPECT_EQ(wave_drawing::band(150, false), QRectF(0, 0, 150, 54));
    EXPECT_EQ(wave_drawing::band(300, true), QRectF(16, 0, 284, 54));
    EXPECT_EQ(wave_drawing::textRect(300, 74), QRectF(14, 51, 272, 17));
}

TEST(WaveDrawingTest, WavesStayInTheirBandAndBulgeUpwards) {
    const QRectF band = wave_drawing::band(300, false);
    const double a = wave_drawing::amplitude(1);
    for (int i = 0; i < 4; ++i) {
        const auto points = wave_drawing::wave(band, i, a, 0.7);
        // An assertion, because front, back and the middle point are read next and need a filled
        // vector.
        ASSERT_EQ(points.size(), 161u);
        EXPECT_DOUBLE_EQ(points.front().x(), band.left() + 18);
        EXPECT_DOUBLE_EQ(points.back().x(), band.right() - 18);
        EXPECT_NEAR(points.front().y(), band.center().y(), 1e-9);  // sin(0)^1.5 pins both ends
        for (const QPointF& p : points) EXPECT_LE(std::abs(p.y() - band.center().y()), a + 1e-9);
    }
    // At u = 0.5, p = pi/2: the lift is A (0.65 sin(t + 2.5 pi) + 0.35 sin(4.5 pi - 0.7 t)), up on screen.
    const auto first = wave_drawing::wave(band, 0, 10, 0);
    // Point 80 is the middle of 161. At t = 0 both sines are 1 there, so the lift is the full 10
    // (0.65 + 0.35 = 1).
    EXPECT_NEAR(first[80].y(), band.center().y() - 10, 1e-9);
}

// A flash lasts while now is before flashUntil and beats every other state; success only chooses
// between tick and cross. After it come speaking, which shows nothing, then processing, then
// listening.
TEST(WaveDrawingTest, GlyphByState) {
    using wave_drawing::GlyphKind;
    const QPointF at(106, 27);
    struct Case {
        const char* name;
        bool speaking, processing, success;
        double flashUntil, now;
        bool reduced;
        GlyphKind kind;
    };
    const Case cases[] = {
        {"flash wins over processing", false, true, true, 11, 10, false, GlyphKind::Tick},
        {"a tick shows while speaking", true, false, true, 11, 10, false, GlyphKind::Tick},
        {"failure", false, false, false, 11, 10, false, GlyphKind::Cross},
        {"speaking without a flash: nothing", true, true, true, 9, 10, false, GlyphKind::None},
        {"processing", false, true, true, 0, 10, false, GlyphKind::Arc},
        {"listening", false, false, true, 0, 10, false, GlyphKind::Dot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wave_drawing::glyph(at, c.speaking, c.processing, c.success, c.flashUntil, c.now, c.reduced).kind,
                  c.kind);
    }
    const auto tick = wave_drawing::glyph(at, false, false, true, 11, 10, false);
    // Offsets from the centre (106, 27): (-5, 0), (-1.5, 3.5) and (5, -4).
    EXPECT_EQ(tick.points, (std::vector<QPointF>{{101, 27}, {104.5, 30.5}, {111, 23}}));  // the long stroke rises

    // Reduced motion: the arc stands at a quarter turn and the dot does not pulse.
    for (double now : {10.0, 10.3, 10.8}) {
        EXPECT_DOUBLE_EQ(wave_drawing::glyph(at, false, true, true, 0, now, true).startDegrees, 90);
        const auto dot = wave_drawing::glyph(at, false, false, true, 0, now, true);
        EXPECT_DOUBLE_EQ(dot.radius, 4.4);
        EXPECT_DOUBLE_EQ(dot.alpha, 0.79);
    }
    // Without reduced motion the arc must have turned within a quarter of a second.
    EXPECT_NE(wave_drawing::glyph(at, false, true, true, 0, 10.25, false).startDegrees,
              wave_drawing::glyph(at, false, true, true, 0, 10.5, false).startDegrees);
}

}  // namespace
}  // namespace zivo::host::voice

/*
 * Paints the presence bubble and the listening wave onto a recording device and checks the
 * recorded operations instead of pixels. bubbleOps() and waveOps() each paint once and return what
 * was recorded; bubbleOps() also keeps the returned placement in the fixture, so a test must read
 * it before painting another bubble. Sizes and the text cache are checked through
 * presenceBubbleSize() without painting. Time is passed in as a number, so each moment of an
 * animation can be repeated exactly.
 */
#include "app/buddy_stage/views/presence_drawing.h"
#include "testing/paint/qt_warning_guard.h"
#include "testing/paint/recording_paint_device.h"
#include "testing/qt/test_fonts.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace zivo::buddy_stage {
namespace {

using testing::PaintOp;
using testing::RecordingPaintDevice;

const QRectF kArea(0, 0, 600, 200);
// In the middle of the area's width, with 140 units of room above, so the bubble goes above the
// anchor.
const QPointF kAnchor(300, 140);

PresenceBubbleContent said(const QString& text) {
    return {.mood = PresenceMood::talking, .text = text};
}

class PresenceDrawingTest : public ::testing::Test {
protected:
    // Text is measured with the installed fonts, so the tests bring their own.
    void SetUp() override { testing::registerDejaVuSans(); }

    std::vector<PaintOp> bubbleOps(const PresenceBubbleContent& content, double fade, double time = 0) {
        RecordingPaintDevice device;
        QPainter canvas(&device);
        placement = paintPresenceBubble(canvas, content, kArea, kAnchor, fade, time);
        // The painter has to be finished before the operations are read and the device goes away.
        canvas.end();
        return device.ops();
    }
    std::vector<PaintOp> waveOps(bool reduceMotion, double level, double fade, double time) {
        RecordingPaintDevice device;
        QPainter canvas(&device);
        paintListeningWave(canvas, QRectF(100, 100, 34, 18), reduceMotion, level, fade, time);
        canvas.end();
        return device.ops();
    }
    static int count(const std::vector<PaintOp>& ops, PaintOp::Kind kind) {
        return int(std::count_if(ops.begin(), ops.end(), [&](const PaintOp& op) { return op.kind == kind; }));
    }

    testing::QtWarningGuard warnings;
    BubblePlacement placement;
};

TEST_F(PresenceDrawingTest, BubbleSizesFollowTheirContent) {
    // A thinking bubble has no text to measure, so its size is fixed.
    const PresenceBubbleContent thinking{PresenceMood::thinking, "", true, true};
    EXPECT_EQ(presenceBubbleSize(thinking), QSizeF(46, 26));
    // One line 11.5 × 1.2 high; a long reply takes two lines of at most 176.
    const QSizeF one = presenceBubbleSize(said("Okay!"));
    // 13.8 for the line plus 14 of padding gives 27.8; two lines below give 41.6. Across, the
    // padding is 20, so the widest bubble is 196.
    EXPECT_DOUBLE_EQ(one.height(), 11.5 * 1.2 + 14);
    EXPECT_GT(one.width(), 20);
    const QSizeF two = presenceBubbleSize(said(QString(30, 'w') + " and some more words that wrap onto more lines"));
    EXPECT_DOUBLE_EQ(two.height(), 2 * 11.5 * 1.2 + 14);
    EXPECT_LE(two.width(), 176 + 20);
}

TEST_F(PresenceDrawingTest, TheTwentySixthTextEmptiesTheCache) {
    // The loop watches the cache's size and not i, because earlier tests in the same process may
    // have left texts in it. Each number makes a new text, so every lookup that misses adds one
    // entry.
    for (int i = 0; presenceTextCacheSize() < 25; ++i) presenceBubbleSize(said(QStringLiteral("fill %1").arg(i)));
    ASSERT_EQ(presenceTextCacheSize(), 25);
    // More than 24 held: the next lookup empties the cache first.
    presenceBubbleSize(said(QStringLiteral("the next one")));
    // Only the text just looked up is left.
    EXPECT_EQ(presenceTextCacheSize(), 1);
}

TEST_F(PresenceDrawingTest, AnAlmostInvisibleBubblePaintsNothingButIsPlaced) {
    // A fade of 0.005 is too faint to paint, yet the placement is still returned, with the tail 6
    // above the anchor.
    const auto ops = bubbleOps(said("Hello"), 0.005);
    EXPECT_TRUE(ops.empty());
    EXPECT_EQ(placement.side, BubbleSide::above);
    EXPECT_EQ(placement.tail, QPointF(300, 134));
}

TEST_F(PresenceDrawingTest, AFadingBubblePaintsThroughOneLayerAndAWholeOneDirectly) {
    const auto layered = bubbleOps(said("Hello"), 0.5);
    ASSERT_FALSE(layered.empty());
    // Painted part by part at half opacity, the body would show through the text and outline. One
    // flattened image gets the opacity once.
    EXPECT_EQ(layered.size(), 1u);
    EXPECT_EQ(layered[0].kind, PaintOp::Kind::image);
    EXPECT_DOUBLE_EQ(layered[0].opacity, 0.5);

    const auto whole = bubbleOps(said("Hello"), 1);
    EXPECT_GE(count(whole, PaintOp::Kind::text), 1);
    for (const PaintOp& op : whole) EXPECT_DOUBLE_EQ(op.opacity, 1);
    // The white body with its thin outline.
    EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](const PaintOp& op) {
        // Colours are ARGB: opaque white, and black at an alpha of 0x22, about 13 %.
        return op.kind == PaintOp::Kind::path && op.fillColor() == 0xFFFFFFFF && op.penColor() == 0x22000000;
    }));
}

TEST_F(PresenceDrawingTest, ThinkingDotsHopInTurn) {
    const PresenceBubbleContent thinking{PresenceMood::thinking, "", true, true};
    const auto ops = bubbleOps(thinking, 1, 0.1);
    std::vector<PaintOp> dots;
    // Text is left out, as it could be filled with the same colour as the dots.
    for (const PaintOp& op : ops)
        if (op.fillColor() == 0xFF2A2F3B && op.kind != PaintOp::Kind::text) dots.push_back(op);
    ASSERT_EQ(dots.size(), 3u);
    // Centred on the body's middle minus 13 plus 4, 9 apart.
    const double first = placement.rect.center().x() - 13 + 4;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(dots[i].deviceBounds().center().x(), first + 9 * i, 1e-6);
    // At 0.1 s the first dot is up and the last still rests.
    EXPECT_LT(dots[0].deviceBounds().center().y(), dots[2].deviceBounds().center().y());
    // 0.35 is the opacity of a dot at rest.
    EXPECT_NEAR(dots[2].opacity, 0.35, 1e-9);
}

TEST_F(PresenceDrawingTest, TheWaveHasFiveBarsAndWithReducedMotionAStillMicrophone) {
    // The wave has the same cut-off as the bubble: at a fade of 0.005 nothing is painted.
    EXPECT_TRUE(waveOps(false, 0.5, 0.005, 0).empty());
    const auto bars = waveOps(false, 0.5, 1, 0.3);
    EXPECT_EQ(bars.size(), 5u);
    const auto boundsOf = [](const std::vector<PaintOp>& ops) {
        std::vector<QRectF> bounds;
        for (const PaintOp& op : ops) bounds.push_back(op.deviceBounds());
        return bounds;
    };
    // The capsule, the arc and the stand, whatever the level and the time.
    const auto still = waveOps(true, 0.1, 1, 0.2);
    EXPECT_EQ(still.size(), 3u);
    // Level and time both differ between the two calls, so equal bounds show that neither moves
    // the microphone.
    EXPECT_EQ(boundsOf(still), boundsOf(waveOps(true, 0.9, 1, 3.7)));
    EXPECT_TRUE(std::any_of(still.begin(), still.end(),
                            [](const PaintOp& op) { return op.stroked() && op.pen.capStyle() == Qt::RoundCap; }));
}

}  // namespace
}  // namespace zivo::buddy_stage

/*
 * Checks what is drawn around the mascot: ground shadow, dust, speech bubble, sign with its alarm
 * badges, and confetti. A test sets fields of the shared pose, calls one paint method of the
 * overlays and reads the recorded operations. Positions are relative to the ground point at the
 * origin with y growing downwards, so heights are negative. Sign texts go through signLayout,
 * which fits the font size and keeps a bounded cache; two tests call it directly, without
 * painting.
 */
#include "app/buddy/paint/mascot_overlays.h"
#include "app/buddy/paint/ease.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/tests/paint_test_support.h"
#include "testing/qt/test_fonts.h"

#include <numbers>

namespace zivo::buddy::paint {
namespace {

class OverlayTest : public PaintTest {
protected:
    // Text sizes and line breaks depend on the font, so it has to be registered before a test lays
    // out text. If that fails, the fatal assertion keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(zivo::testing::registerDejaVuSans().isEmpty()); }
    std::vector<PaintOp> texts() const {
        return opsWhere([](const PaintOp& op) { return op.kind == PaintOp::Kind::text; });
    }
    MascotOverlays overlays;
    Pose pose;
};

TEST(Ease, OutBackOvershootsThenSettlesOnOne) {
    // With the usual back-easing constants: 1 - 2.70158 * 0.125 + 1.70158 * 0.25 = 1.0876975,
    // already past the end value at half time. At 0 the terms cancel only up to rounding, hence
    // the tolerance there.
    EXPECT_NEAR(easeOutBack(0.5), 1.0876975, 1e-7);
    EXPECT_EQ(easeOutBack(1), 1);
    EXPECT_NEAR(easeOutBack(0), 0, 1e-12);
}

TEST_F(OverlayTest, ShadowShrinksAsTheBodyRises) {
    struct Case {
        double bodyY, factor;
    };
    // The factor is 1 - rise / 60, held between 0.5 and 1. A rise of 15 gives 0.75 and one of 80
    // stops at 0.5; a body below the ground line (bodyY 3) does not enlarge the shadow.
    for (const Case c : {Case{0, 1}, Case{3, 1}, Case{-15, 0.75}, Case{-30, 0.5}, Case{-80, 0.5}}) {
        restart();
        pose.bodyY = c.bodyY;
        overlays.paintShadow(canvas, pose);
        ASSERT_EQ(ops().size(), 1u);
        EXPECT_EQ(ops()[0].fillColor(), palette::shadow);
        const QRectF oval = ops()[0].path.boundingRect();
        EXPECT_NEAR(oval.width(), 58 * c.factor, 1e-9) << c.bodyY;
        EXPECT_NEAR(oval.height(), 8 * c.factor, 1e-9) << c.bodyY;
        EXPECT_NEAR(oval.center().y(), 1.5, 1e-9);
    }
    // The body's offset is mirrored for a buddy facing left; tilt widens and shifts it.
    restart();
    pose = Pose{};
    pose.bodyX = 10;
    pose.facing = -1;
    pose.tilt = 0.1;
    overlays.paintShadow(canvas, pose);
    // The offset of 10 turns into -10 by the facing, and the tilt of 0.1 adds 2 to the centre and
    // 5 to the width (58 to 63).
    EXPECT_NEAR(ops()[0].path.boundingRect().center().x(), -10 + 2, 1e-9);
    EXPECT_NEAR(ops()[0].path.boundingRect().width(), 63, 1e-9);
}

TEST_F(OverlayTest, DustPuffsStayOnTheGround) {
    pose.dust = 1;
    // The body is lifted here to show that its height does not carry the puffs along.
    pose.bodyY = -10;
    overlays.paintDust(canvas, pose);
    const auto puffs = fillsIn(palette::dust);
    ASSERT_EQ(puffs.size(), 3u);
    EXPECT_TRUE(pointNear(puffs[0].path.boundingRect().center(), QPointF(-14, 6)));
    EXPECT_NEAR(puffs[2].path.boundingRect().width(), 2 * 9.7, 1e-9);
}

// The bubble's pill: the white rounded shape, the widest white fill.
PaintOp pill(const std::vector<PaintOp>& ops) {
    // Starts from a default operation, which is also what comes back when there is no white fill.
    PaintOp widest;
    for (const PaintOp& op : ops)
        if (op.filled() && op.fillColor() == palette::white &&
            op.deviceBounds().width() > widest.deviceBounds().width())
            widest = op;
    return widest;
}

TEST_F(OverlayTest, HeyBubbleSitsOnTheLeftOthersOnTheSideFaced) {
    struct Case {
        Bubble bubble;
        double facing;
        bool left;
    };
    // The left column is the point: hey stays left for both facings, while giggle changes sides
    // with the facing.
    for (const Case c : {Case{Bubble::hey, 1, true}, Case{Bubble::hey, -1, true}, Case{Bubble::giggle, 1, false},
                         Case{Bubble::giggle, -1, true}, Case{Bubble::exclaim, 1, false}}) {
        restart();
        pose.bubble = c.bubble;
        pose.bubbleAmount = 1;
        pose.facing = c.facing;
        overlays.paintBubble(canvas, pose);
        const QRectF bounds = pill(ops()).deviceBounds();
        EXPECT_EQ(bounds.center().x() < 0, c.left) << bubbleName(c.bubble).toStdString() << " " << c.facing;
        // 30 beside the ground point, 150 above it.
        EXPECT_NEAR(c.left ? -bounds.right() : bounds.left(), 30, 1e-6);
        EXPECT_NEAR(bounds.center().y(), -150, 1e-6);
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_EQ(texts()[0].text, bubbleWord(c.bubble));
    }
}

TEST_F(OverlayTest, BubblePopsInWithAnOvershoot) {
    pose.bubble = Bubble::giggle;
    // At half the amount the bubble is already larger than its final size, at scale 1.0877. The
    // pill is neither turned nor mirrored, so m11 is the scale itself.
    for (const auto& [amount, scale] : {std::pair{0.5, easeOutBack(0.5)}, std::pair{1.0, 1.0}}) {
        restart();
        pose.bubbleAmount = amount;
        overlays.paintBubble(canvas, pose);
        EXPECT_NEAR(pill(ops()).transform.m11(), scale, 1e-12);
    }
    restart();
    // Two calls that must draw nothing, one with too small an amount and one with no bubble. Both
    // record into the same list, so the single check at the end covers them.
    pose.bubbleAmount = 0.01;
    overlays.paintBubble(canvas, pose);
    pose.bubbleAmount = 1;
    pose.bubble = Bubble::none;
    overlays.paintBubble(canvas, pose);
    EXPECT_TRUE(ops().empty());
}

TEST_F(OverlayTest, SignRisesOnItsStickToFullSize) {
    const QPointF hand(20, -50);
    // Far enough for the stick, an ink line with the coloured line over it, but too early for the
    // board.
    pose.sign = 0.03;
    overlays.paintSign(canvas, pose, hand, QStringLiteral("Pay rent"));
    ASSERT_EQ(ops().size(), 2u);  // the stick only
    EXPECT_EQ(ops()[1].penColor(), 0xFFD39A62);

    restart();
    pose.sign = 1;
    overlays.paintSign(canvas, pose, hand, QStringLiteral("Pay rent"));
    // The board is the one shape here filled with a gradient, which makes it easy to find.
    const auto board = opsWhere([](const PaintOp& op) { return op.brush.style() == Qt::LinearGradientPattern; });
    ASSERT_EQ(board.size(), 1u);
    // The board's bottom edge 186 above the ground, at full size.
    EXPECT_TRUE(pointNear(board[0].deviceOrigin(), QPointF(20, -186)));
    // The length of the transformed x axis is the scale, whatever the rotation of the board.
    EXPECT_NEAR(std::hypot(board[0].transform.m11(), board[0].transform.m12()), 1, 1e-12);
    EXPECT_NEAR(board[0].deviceBounds().width(), 200, 1);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, QStringLiteral("Pay rent"));
    EXPECT_EQ(texts()[0].font.pixelSize(), 24);
    // The stick runs from below the hand up into the board.
    EXPECT_TRUE(pointNear(ops()[0].path.elementAt(0), QPointF(20, -38)));
    EXPECT_TRUE(pointNear(ops()[0].path.elementAt(1), QPointF(20, -182)));

    // No text: an empty board.
    restart();
    overlays.paintSign(canvas, pose, hand, std::nullopt);
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(ops().empty());
}

TEST_F(OverlayTest, SignTextIsPlainAndReadsTheRightWayOnAMirroredBuddy) {
    pose.sign = 1;
    pose.facing = -1;
    canvas.scale(-1, 1);  // the figure frame of a buddy facing left
    overlays.paintSign(canvas, pose, {20, -50}, QStringLiteral("<i>Pay</i> &amp; rent"));
    QString shown;
    for (const PaintOp& line : texts()) {
        shown += line.text;
        // The canvas mirrors x and so would the letters be; a positive m11 shows that the sign has
        // cancelled the mirroring for its text.
        EXPECT_GT(line.transform.m11(), 0);
    }
    // Wrapped lines drop the space they break at.
    EXPECT_EQ(shown.remove(QChar(' ')), QStringLiteral("<i>Pay</i>&amp;rent"));
}

TEST_F(OverlayTest, AlarmShowsOneBadgeThenTwo) {
    pose.sign = 1;
    // The sign has no text in this test, so each text operation found is the mark on a badge.
    for (const auto& [alarm, count] : {std::pair{0.0, 0u}, std::pair{0.6, 1u}, std::pair{1.0, 2u}}) {
        restart();
        pose.alarm = alarm;
        overlays.paintSign(canvas, pose, {0, 0}, std::nullopt);
        const auto badges = fillsIn(palette::gold);
        ASSERT_EQ(badges.size(), count) << alarm;
        const auto marks = texts();
        ASSERT_EQ(marks.size(), count);
        if (count == 1) {
            // Badge heights count from the board's bottom edge at -186, so this one is at y -308.
            EXPECT_TRUE(pointNear(badges[0].deviceOrigin(), QPointF(106, -186 - 122)));
        }
        if (count == 2) {
            // At full alarm the left badge is drawn first, which moves the right one to index 1.
            EXPECT_TRUE(pointNear(badges[0].deviceOrigin(), QPointF(-104, -186 - 128)));
            EXPECT_TRUE(pointNear(badges[1].deviceOrigin(), QPointF(106, -186 - 118)));
            EXPECT_EQ(marks[1].text, QStringLiteral("!"));
        }
    }
}

TEST_F(OverlayTest, SignTextIsFittedFromTwentyFourDownToTwelve) {
    // Each returned layout is read before the next call, so the test does not depend on a
    // reference outliving later changes to the cache.
    const PlainTextLayout& shortText = overlays.signLayout(QStringLiteral("Pay rent"));
    EXPECT_EQ(shortText.style().size, 24);
    const PlainTextLayout& longText = overlays.signLayout(
        QStringLiteral("Remember to call the plumber about the kitchen sink before Friday afternoon"));
    EXPECT_LT(longText.style().size, 24);
    EXPECT_GE(longText.style().size, 12);
    EXPECT_FALSE(longText.exceededMaxLines());
    // The text must fit an area of 166 by 102, inside the 200 wide board.
    EXPECT_LE(longText.size().height(), 102);
    EXPECT_LE(longText.size().width(), 166);
    const PlainTextLayout& fiveLines = overlays.signLayout(QStringLiteral("a\nb\nc\nd\ne"));
    // Five forced lines cannot fit the limit of four at any size, so the search ends at 12 and the
    // fourth line takes an ellipsis.
    EXPECT_EQ(fiveLines.style().size, 12);
    EXPECT_EQ(fiveLines.lineCount(), 4);
    EXPECT_TRUE(fiveLines.shownText().endsWith(QStringLiteral("d\u2026")));
    // A huge text costs no more than its start.
    const PlainTextLayout& huge = overlays.signLayout(QString(1'000'000, QChar('x')));
    // The text has no spaces, so reaching four lines also shows that a long word is broken inside.
    EXPECT_EQ(huge.lineCount(), 4);
}

TEST_F(OverlayTest, FourteenthSignTextEvictsTheFirst) {
    // Fills the cache to its limit of 13. Each text is asked for once, so the oldest entry is also
    // the least recently used one; the test does not tell those two policies apart.
    for (int i = 1; i <= 13; ++i) overlays.signLayout(QString::number(i));
    EXPECT_EQ(overlays.signCache().size(), 13);
    EXPECT_TRUE(overlays.signCache().contains(QStringLiteral("1")));
    overlays.signLayout(QStringLiteral("14"));
    EXPECT_EQ(overlays.signCache().size(), 13);
    EXPECT_FALSE(overlays.signCache().contains(QStringLiteral("1")));
    EXPECT_TRUE(overlays.signCache().contains(QStringLiteral("2")));
}

TEST_F(OverlayTest, ConfettiPiecesFallAndSpinAtTheirOwnPace) {
    pose.confetti = 0.01;
    overlays.paintConfetti(canvas, pose);
    EXPECT_TRUE(ops().empty());

    pose.confetti = 0.5;
    pose.clock = 2;
    overlays.paintConfetti(canvas, pose);
    ASSERT_EQ(ops().size(), 24u);
    // The tolerance leaves room for 8-bit alpha: 0.5 is stored as 128 / 255, about 0.502.
    for (std::size_t i = 0; i < 24; ++i) EXPECT_NEAR(ops()[i].brush.color().alphaF(), 0.5, 0.003);
    // The colours repeat every five pieces, so these indices share the first one.
    for (std::size_t i : {0u, 5u, 10u, 15u, 20u}) EXPECT_EQ(ops()[i].brush.color().rgb(), color(palette::violet).rgb());
    // Piece 3 at 2 s: a = 37, x = 74, fall = (82 * 2 + 123) mod 215 = 72; gold; turned by 2 * 2 + 3.
    const PaintOp& piece = ops()[3];
    EXPECT_EQ(piece.brush.color().rgb(), color(palette::gold).rgb());
    EXPECT_TRUE(pointNear(piece.deviceOrigin(), QPointF(74 + 6 * std::sin(7.0), 72 - 215), 1e-9));
    // atan2 answers between -pi and pi, so the expected 7 radians are brought into that range: 7 -
    // 2 * pi, about 0.717.
    EXPECT_NEAR(std::atan2(piece.transform.m12(), piece.transform.m11()), std::remainder(7.0, 2 * std::numbers::pi),
                1e-12);
    // The piece is centred on its own origin, so it spins about its middle.
    EXPECT_EQ(piece.path.boundingRect(), QRectF(-3.4, -1.7, 6.8, 3.4));
}

}  // namespace
}  // namespace zivo::buddy::paint

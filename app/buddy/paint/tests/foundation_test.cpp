/*
 * Pins down the drawing helpers that other painting code builds on: canvas transforms, rounded
 * rectangles, blurred fills, plain text layout and the layout cache. The canvas and blur tests
 * read operations back from a recording device, while the rounded rectangle and text tests examine
 * the computed path or layout directly. Blurred fills share a cache that outlives a single call,
 * so its size is compared with an earlier reading and not with a fixed number.
 */
#include "app/buddy/paint/canvas_ops.h"
#include "app/buddy/paint/plain_text.h"
#include "app/buddy/paint/soft_fill.h"
#include "app/buddy/paint/tests/paint_test_support.h"
#include "app/buddy/paint/text_layout_cache.h"
#include "testing/qt/test_fonts.h"

#include <QGuiApplication>

#include <numbers>

namespace zivo::buddy::paint {
namespace {

using CanvasTest = PaintTest;

TEST_F(CanvasTest, PositiveRadiansTurnXTowardsY) {
    // The y axis points down in Qt, so turning x towards y looks clockwise on the screen.
    rotate(canvas, std::numbers::pi / 2);
    EXPECT_TRUE(pointNear(canvas.transform().map(QPointF(1, 0)), QPointF(0, 1)));
    canvas.resetTransform();
    // Half a turn about (10, 0) carries the origin to the opposite side of the pivot, at (20, 0).
    // The reset before it is needed because transforms accumulate on the canvas.
    rotateAbout(canvas, QPointF(10, 0), std::numbers::pi);
    EXPECT_TRUE(pointNear(canvas.transform().map(QPointF(0, 0)), QPointF(20, 0)));
    // A bad angle or factor leaves the transform alone rather than poisoning it.
    canvas.resetTransform();
    rotate(canvas, std::nan(""));
    scale(canvas, std::numeric_limits<double>::infinity(), 1);
    EXPECT_TRUE(canvas.transform().isIdentity());
}

TEST(RoundedRect, EachCornerHasItsOwnRadii) {
    // The radii run clockwise from the top left. The probe (39.5, 0.5) is about 13.4 from the top
    // right arc's centre (30, 10), beyond its radius of 10, so it falls outside the path.
    const RoundedRect r{QRectF(0, 0, 40, 20), QSizeF(0, 0), QSizeF(10, 10), QSizeF(0, 0), QSizeF(5, 5)};
    const QPainterPath path = r.path();
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 40, 20));
    EXPECT_TRUE(path.contains(QPointF(0.2, 0.2)));    // square top-left
    EXPECT_FALSE(path.contains(QPointF(39.5, 0.5)));  // rounded top-right
    EXPECT_TRUE(path.contains(QPointF(39.8, 19.8)));  // square bottom-right
    EXPECT_FALSE(path.contains(QPointF(0.5, 19.5)));  // rounded bottom-left
}

TEST(RoundedRect, RadiiThatDoNotFitShrinkTogether) {
    // Half the width and half the height on every corner: an ellipse.
    const QPainterPath ellipse = RoundedRect::elliptical(QRectF(0, 0, 11, 6), 5.5, 3).path();
    EXPECT_EQ(ellipse.boundingRect(), QRectF(0, 0, 11, 6));
    // For the ellipse centred at (5.5, 3), the point (1, 1) gives (4.5 / 5.5)^2 + (2 / 3)^2, about
    // 1.11. That is over 1 and therefore outside, though still inside the bounding rectangle.
    EXPECT_FALSE(ellipse.contains(QPointF(1, 1)));
    // Radii far too big still give the largest rounding that fits.
    const QPainterPath pill = RoundedRect::uniform(QRectF(0, 0, 40, 10), 100).path();
    EXPECT_EQ(pill.boundingRect(), QRectF(0, 0, 40, 10));
    EXPECT_TRUE(pill.contains(QPointF(20, 5)));
    // The radius 100 shrinks to 5, half the height. The corner point is then about 6.4 from the
    // arc's centre (5, 5) and is cut away.
    EXPECT_FALSE(pill.contains(QPointF(0.5, 0.5)));
}

TEST_F(CanvasTest, UnbalancedSavesAreCaughtAsWarnings) {
    // The save is deliberately left without a restore. Taking the warning afterwards both proves
    // it was raised and empties the guard, so this test can pass.
    canvas.save();
    canvas.end();
    // The painter complains; the guard would fail the test with it.
    EXPECT_EQ(warnings.take().size(), 1);
}

TEST_F(CanvasTest, RecordsTransformOpacityAndClipOfEachOperation) {
    canvas.translate(5, 0);
    canvas.setOpacity(0.5);
    canvas.setClipRect(QRectF(0, 0, 10, 10));
    canvas.fillRect(QRectF(1, 1, 2, 2), Qt::red);
    canvas.setClipping(false);
    canvas.fillRect(QRectF(1, 1, 2, 2), Qt::red);
    ASSERT_EQ(ops().size(), 2u);
    // The device origin is where the transform puts (0, 0), not the corner of the filled
    // rectangle, hence (5, 0) and not (6, 1).
    EXPECT_TRUE(pointNear(ops()[0].deviceOrigin(), QPointF(5, 0)));
    EXPECT_DOUBLE_EQ(ops()[0].opacity, 0.5);
    ASSERT_TRUE(ops()[0].clip.has_value());
    // The clip is recorded in device space, so the rectangle set at x = 0 appears moved by the
    // translation of 5.
    EXPECT_EQ(ops()[0].clip->boundingRect(), QRectF(5, 0, 10, 10));
    EXPECT_FALSE(ops()[1].clip.has_value());
}

using SoftFillTest = PaintTest;

TEST_F(SoftFillTest, BlurredShapeIsAnImageReusedWhileTheShapeStaysTheSame) {
    QPainterPath oval;
    oval.addEllipse(QRectF(90, 10, 13, 7));
    // The scale is set before the first fill because the blurred image is made at the canvas's
    // resolution: 26.2 units across become about 52 pixels.
    canvas.scale(2, 2);
    fillSoft(canvas, oval, QColor(255, 0, 0), 2.2);
    ASSERT_EQ(ops().size(), 1u);
    // A copy: the fills below add operations and may move the list.
    const PaintOp op = ops()[0];
    EXPECT_EQ(op.kind, PaintOp::Kind::image);
    // The image covers the shape and three sigma around it, in the canvas's space.
    const QRectF bounds = op.deviceBounds();
    EXPECT_TRUE(pointNear(bounds.topLeft(), QPointF(2 * (90 - 6.6), 2 * (10 - 6.6)), 0.01));
    EXPECT_NEAR(bounds.width(), 2 * (13 + 13.2), 1);
    // At twice the scale the image has twice the pixels per unit.
    EXPECT_NEAR(op.image.width(), 2 * (13 + 13.2), 1);
    EXPECT_GT(qAlpha(op.image.pixel(op.image.width() / 2, op.image.height() / 2)), 100);
    EXPECT_EQ(qAlpha(op.image.pixel(0, 0)), 0);

    // Other tests in the same process may already have filled the cache, so only the change from
    // this reading means anything.
    const int cached = softFillCacheSize();
    // The same shape elsewhere draws the same image.
    fillSoft(canvas, oval.translated(-50, 30), QColor(255, 0, 0), 2.2);
    EXPECT_EQ(softFillCacheSize(), cached);
    // Equal cache keys mean that both operations hold the very same image data, not merely two
    // images that look alike.
    EXPECT_EQ(ops()[1].image.cacheKey(), op.image.cacheKey());
    // The colour is part of what identifies a blurred image, so the same oval in blue adds one
    // entry.
    fillSoft(canvas, oval, QColor(0, 0, 255), 2.2);
    EXPECT_EQ(softFillCacheSize(), cached + 1);
}

TEST_F(SoftFillTest, NoBlurOrAHugeShapeFillsPlainly) {
    QPainterPath small;
    small.addEllipse(QRectF(0, 0, 4, 4));
    fillSoft(canvas, small, Qt::red, 0);
    QPainterPath huge;
    huge.addEllipse(QRectF(0, 0, 1e7, 1e7));
    // At one pixel per unit, an image of this shape would need about 10^14 pixels, so it is filled
    // as a plain path despite the blur of 3.
    fillSoft(canvas, huge, Qt::red, 3);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].kind, PaintOp::Kind::path);
    EXPECT_EQ(ops()[1].kind, PaintOp::Kind::path);
}

class TextTest : public ::testing::Test {
protected:
    // Line breaks depend on glyph widths, so the font must be registered before a layout is made,
    // and a test stops here if that fails.
    void SetUp() override { ASSERT_FALSE(zivo::testing::registerDejaVuSans().isEmpty()); }
};

TEST_F(TextTest, UserTextIsShownAsWritten) {
    const TextStyle style{.size = 20, .weight = QFont::ExtraBold, .lineHeight = 1.1};
    const PlainTextLayout markup(QStringLiteral("<b>rent</b> &amp; tax"), style);
    EXPECT_EQ(markup.shownText(), QStringLiteral("<b>rent</b> &amp; tax"));
    EXPECT_EQ(markup.lineCount(), 1);
    // The height is lines times size times line height: 1 * 20 * 1.1 = 22, and 44 for two lines.
    EXPECT_DOUBLE_EQ(markup.size().height(), 22);
    // A typed line break starts a new line.
    const PlainTextLayout two(QStringLiteral("Pay\nrent"), style);
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_DOUBLE_EQ(two.size().height(), 44);
}

TEST_F(TextTest, TextBeyondItsLinesEndsInAnEllipsis) {
    const TextStyle style{.size = 12, .weight = QFont::ExtraBold, .lineHeight = 1.15};
    const PlainTextLayout five(QStringLiteral("one\ntwo\nthree\nfour\nfive"), style, 166, 4);
    EXPECT_TRUE(five.exceededMaxLines());
    EXPECT_EQ(five.lineCount(), 4);
    // U+2028 is the line separator that stands in for a typed break. The fifth line is dropped and
    // the ellipsis goes on the end of the fourth.
    EXPECT_EQ(five.shownText(), QStringLiteral("one\u2028two\u2028three\u2028four\u2026"));

    // Sixty letters without a space offer no word boundary, so the layout has to break inside the
    // word and still keep the ellipsis within the width of 100.
    const PlainTextLayout wrapped(QString(60, QChar('w')), style, 100, 2);
    EXPECT_TRUE(wrapped.exceededMaxLines());
    EXPECT_EQ(wrapped.lineCount(), 2);
    EXPECT_TRUE(wrapped.shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(wrapped.size().width(), 100);

    const PlainTextLayout fits(QStringLiteral("Pay rent"), style, 166, 4);
    EXPECT_FALSE(fits.exceededMaxLines());
}

TEST_F(TextTest, ALayoutAsWideAsItsWidestWordBreaksNoWordAndScalesToFit) {
    const TextStyle style{.size = 9, .weight = QFont::ExtraBold};
    struct Case {
        const char* phrase;
        int lines;  // one word or more a line, never part of one
    };
    for (const Case c : {Case{"Don't forget!", 2}, Case{"You got this!", 3}}) {
        SCOPED_TRACE(c.phrase);
        const QString text = QString::fromUtf8(c.phrase);
        const double word = widestWord(text, style);
        // The extra 0.5 keeps rounding from pushing the widest word over the edge. The layout may
        // come out wider than 20, and scaleToFit then shrinks it as a whole instead of breaking a
        // word.
        const PlainTextLayout fitted(text, style, std::max(20.0, word + 0.5), 3);
        EXPECT_FALSE(fitted.exceededMaxLines());
        EXPECT_EQ(fitted.lineCount(), c.lines);
        EXPECT_LE(fitted.size().width() * fitted.scaleToFit(20), 20 + 1e-9);
        // Narrower than its widest word, the text breaks inside a word.
        EXPECT_GT(PlainTextLayout(text, style, word * 0.8).lineCount(), c.lines);
    }
    EXPECT_EQ(widestWord(QStringLiteral("  "), style), 0);
    const PlainTextLayout small(QStringLiteral("Hi!"), style, 34, 3);
    // Text that already fits keeps the factor 1 and is not enlarged to fill the width.
    EXPECT_EQ(small.scaleToFit(34), 1);
}

TEST_F(TextTest, CacheDropsItsOldestTextWhenFull) {
    TextLayoutCache cache(2);
    int made = 0;
    // Counts how often a layout is really built; a text found in the cache must not get here, so
    // asking for "a" a second time leaves the count at 3.
    const auto make = [&made](const QString& text) {
        ++made;
        return std::make_unique<PlainTextLayout>(text, TextStyle{});
    };
    for (const char* text : {"a", "b", "c"}) cache.get(QString::fromLatin1(text), make);
    cache.get(QStringLiteral("a"), make);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(cache.size(), 3);
    cache.get(QStringLiteral("d"), make);
    EXPECT_EQ(cache.size(), 3);
    // Although "a" was the text asked for last before "d", it is the one dropped: age counts from
    // insertion, and a hit does not renew it.
    EXPECT_FALSE(cache.contains(QStringLiteral("a")));
    EXPECT_TRUE(cache.contains(QStringLiteral("d")));
}

}  // namespace
}  // namespace zivo::buddy::paint

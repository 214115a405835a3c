/*
 * Draws the buddy and his landing dust into transparent images and measures the ink, so that
 * places, sizes and empty results can be checked without stored pictures. The PaintBuddyAt tests
 * start from standing(), alter the sample where needed, paint it through painted() and measure it
 * with inkBounds(). Several also check that the bounds computed for a drawing contain its ink,
 * since a caller that repaints only those bounds would otherwise cut it off. Puffs, placeBuddy()
 * and dangleHandFor() are checked as plain numbers. The dangleHandFor() test changes the shared
 * MascotImages, so it resets them at both ends.
 */
#include "app/buddy_stage/views/paint_buddy_at.h"
#include "app/buddy/model/mascot_renderer.h"
#include "app/buddy/rig/rig_motion.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/buddy/sprite/renderer_for_character.h"
#include "app/buddy_stage/landing_dust.h"
#include "app/buddy_stage/views/dangle_hand.h"
#include "app/buddy_stage/views/paint_landing_dust.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace zivo::buddy_stage {
namespace {

using buddy::MascotCharacter;
using buddy::MascotState;

// The bounding box of the drawn pixels; empty when nothing is drawn.
QRect inkBounds(const QImage& image) {
    // Starts as a null rectangle, and uniting that with a pixel gives the pixel alone, so the
    // origin is not counted as ink. QRect counts whole pixels: ink on rows 310 to 509 has bottom()
    // 509 and height() 200.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        // The raw bytes can be read as QRgb because canvasImage() makes images of 32 bits per
        // pixel. Premultiplied colours keep their alpha, the only part looked at.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

QImage canvasImage() {
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which inkBounds() could take for ink.
    image.fill(Qt::transparent);
    return image;
}

QImage painted(const ClimbSample& sample, double squash = 1) {
    QImage image = canvasImage();
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    paintBuddyAt(canvas, buddy::rendererForCharacter(MascotCharacter::girl), sample, MascotCharacter::girl, {}, squash);
    return image;
}

ClimbSample standing() {
    // With these feet the box spans x 220 to 380 and y 310 to 510. That leaves room on the canvas
    // for a wider or tilted buddy, whose ink would measure too small if the image cut it off.
    return {.phase = ClimbPhase::fall, .feet = {300, 500}, .scale = 1, .state = MascotState::idle, .time = 0.5};
}

TEST(PaintBuddyAt, StandsTheBoxOnTheFeet) {
    const QRect ink = inkBounds(painted(standing()));
    // The character box is 160 x 200 units standing 10 units below the feet.
    EXPECT_LE(ink.bottom(), 510);
    // The upper limit alone would let a buddy pass who floats above his feet.
    EXPECT_GT(ink.bottom(), 480);
    EXPECT_NEAR(ink.center().x(), 300, 20);
    EXPECT_TRUE(buddyPaintBounds(standing()).contains(QRectF(ink)));
}

TEST(PaintBuddyAt, ASquashWidensByThreeQuartersOfWhatItLowers) {
    const QRect upright = inkBounds(painted(standing()));
    // A squash of 0.8 takes 0.2 off the height and adds 0.75 × 0.2 = 0.15 to the width, hence the
    // factor 1.15 below. The 3 pixels of tolerance cover soft edges and rounding to whole pixels.
    const QRect squashed = inkBounds(painted(standing(), 0.8));
    EXPECT_NEAR(squashed.height(), upright.height() * 0.8, 3);
    EXPECT_NEAR(squashed.width(), upright.width() * 1.15, 3);
    EXPECT_TRUE(buddyPaintBounds(standing(), 0.8).contains(QRectF(squashed)));
}

TEST(PaintBuddyAt, TiltsAboutHisMiddle) {
    ClimbSample tilted = standing();
    tilted.tilt = 0.5;
    const QRect ink = inkBounds(painted(tilted));
    const QRect upright = inkBounds(painted(standing()));
    // Turned clockwise about a point 75 units up: the feet swing left.
    EXPECT_LT(ink.left(), upright.left() - 10);
    EXPECT_TRUE(buddyPaintBounds(tilted).contains(QRectF(ink)));
}

TEST(PaintBuddyAt, ASampleWithASceneFillsIt) {
    ClimbSample landed = standing();
    landed.state = MascotState::leapIn;
    landed.time = 2.2;
    // The scene ends at y 480 while the feet stay at 500. A buddy still placed by his feet would
    // reach below 480, as the first test shows, and fail the check.
    landed.scene = QRectF(100, 100, 280, 380);
    const QRect ink = inkBounds(painted(landed));
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRectF(100, 100, 280, 380).contains(QRectF(ink)));
    EXPECT_TRUE(buddyPaintBounds(landed).contains(QRectF(ink)));
}

TEST(PaintBuddyAt, NothingOfNoSizeIsDrawn) {
    ClimbSample flat = standing();
    // A scene with height but no width: one empty side is enough for nothing to be drawn.
    flat.scene = QRectF(300, 100, 0, 380);
    EXPECT_TRUE(inkBounds(painted(flat)).isEmpty());
    EXPECT_TRUE(buddyPaintBounds(flat).isEmpty());
    ClimbSample shrunk = standing();
    shrunk.scale = 0;
    EXPECT_TRUE(inkBounds(painted(shrunk)).isEmpty());
    // NaN needs its own check, because comparisons such as scale <= 0 are false for it and would
    // let it through.
    shrunk.scale = std::nan("");
    EXPECT_TRUE(inkBounds(painted(shrunk)).isEmpty());
    EXPECT_TRUE(buddyPaintBounds(shrunk).isEmpty());
}

TEST(LandingDust, SixPuffsDriftOutwardsAndFade) {
    // Half the scale and half the way. For i = 0 the centre is x = 100 - (16 + 26.25) × 0.5 =
    // 78.875 and y = 200 - (4 + 7) × 0.5 = 194.5, with radius 5 × 0.5 × 1.125 = 2.8125.
    const auto puffs = landingDustPuffs({100, 200}, 0.5, 0.5);
    ASSERT_TRUE(puffs);
    // Halfway: eased-out 0.875, faded to half.
    const double out = 0.875;
    for (int i = 0; i < 6; ++i) {
        // Puffs 0 to 2 go left and 3 to 5 go right. Within a side, j counts outwards, each puff
        // starting farther out, higher and larger.
        const double side = i < 3 ? -1 : 1;
        const int j = i % 3;
        SCOPED_TRACE(i);
        EXPECT_NEAR((*puffs)[i].centre.x(), 100 + (16 + 14 * j + 30 * out) * side * 0.5, 1e-9);
        EXPECT_NEAR((*puffs)[i].centre.y(), 200 + (-4 - 3 * j - 8 * out) * 0.5, 1e-9);
        EXPECT_NEAR((*puffs)[i].radius, (5 + 2.5 * j) * 0.5 * (0.6 + 0.6 * out), 1e-9);
        EXPECT_NEAR((*puffs)[i].fillOpacity, 0.425, 1e-12);
        EXPECT_NEAR((*puffs)[i].strokeOpacity, 0.175, 1e-12);
    }
}

TEST(LandingDust, NothingAtOrBeyondTheEnds) {
    // Both ends are excluded, so 0 and 1 give no puffs either. The calculation, the painting and
    // the bounds must agree on this for each value.
    for (const double progress : {0.0, 1.0, -0.5, 1.5, std::nan("")}) {
        SCOPED_TRACE(progress);
        EXPECT_FALSE(landingDustPuffs({100, 200}, 0.48, progress));
        QImage image = canvasImage();
        QPainter canvas(&image);
        paintLandingDust(canvas, {300, 300}, 1, progress);
        // Ends the painting before the pixels are read.
        canvas.end();
        EXPECT_TRUE(inkBounds(image).isEmpty());
        EXPECT_TRUE(landingDustBounds({300, 300}, 1, progress).isEmpty());
    }
    // The counterpart inside the range: without it, a painter that never draws would pass the
    // checks above.
    QImage image = canvasImage();
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    paintLandingDust(canvas, {300, 300}, 1, 0.3);
    canvas.end();
    const QRect ink = inkBounds(image);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(landingDustBounds({300, 300}, 1, 0.3).contains(QRectF(ink)));
}

TEST(PlaceBuddy, TheBoyFromImagesSquashesHimselfAndHangsStraight) {
    // The tilt, the squash and the blend from climb are all set at once, so each case shows which
    // of them survive.
    const ClimbSample blending{.feet = {300, 500},
                               .scale = 1,
                               .state = MascotState::hang,
                               .time = 0.2,
                               .tilt = 0.3,
                               .blendFrom = MascotState::climb,
                               .blendFromTime = 1.5,
                               .blend = 0.4};
    ClimbSample landing = blending;
    landing.state = MascotState::fall;
    struct Case {
        const char* name;
        ClimbSample sample;
        double squash;
        bool fromImages;
        double frameSquash, canvasSquash, tilt;
        bool blends;
    };
    // In each case frameSquash × canvasSquash equals the squash asked for, so it is applied
    // exactly once, either by the frame or by the canvas. From images, the tilt is dropped for
    // hang and kept for fall, and the blend is dropped only when there is a squash.
    const Case cases[] = {
        {"from code: the canvas squashes and tilts", blending, 0.7, false, 1, 0.7, 0.3, true},
        {"from images: the frame squashes, no blending", blending, 0.7, true, 0.7, 1, 0, false},
        {"from images, unsquashed: blending kept", blending, 1, true, 1, 1, 0, true},
        {"from images, not hanging: the tilt kept", landing, 0.7, true, 0.7, 1, 0.3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BuddyPlacement placed = placeBuddy(c.sample, MascotCharacter::boy, {}, c.squash, c.fromImages);
        EXPECT_EQ(placed.frame.squash, c.frameSquash);
        EXPECT_EQ(placed.canvasSquash, c.canvasSquash);
        EXPECT_EQ(placed.tilt, c.tilt);
        EXPECT_EQ(placed.frame.previous.has_value(), c.blends);
        // Without a previous state the blend is 1, which means the current state in full.
        EXPECT_EQ(placed.frame.blend, c.blends ? 0.4 : 1);
    }
}

// A renderer that draws nothing: any renderer other than the boy's own.
class BlankRenderer final : public buddy::MascotRenderer {
public:
    void paint(QPainter&, QSizeF, const buddy::MascotFrame&) override {}
};

TEST(DangleHandFor, WhereEachRendererHoldsHim) {
    BlankRenderer other;
    const QPointF raised(21.8, -51.2);
    // The images are shared by the whole process, so an earlier test may have left them loaded.
    buddy::MascotImages::resetForTesting();
    EXPECT_EQ(dangleHandFor(MascotCharacter::girl), QPointF(0, -128));
    EXPECT_EQ(dangleHandFor(MascotCharacter::girl, &other), QPointF(0, -128));
    // Until his images load, the boy hangs by his raised hand ...
    EXPECT_EQ(dangleHandFor(MascotCharacter::boy), raised);

    // ... then by the hand his rig raises (the program's art is linked in).
    auto loading = buddy::MascotImages::load();
    while (!loading.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Fetched only now, as the loop above has to keep events running until the load is finished.
    const auto images = buddy::MascotImages::current();
    ASSERT_TRUE(images && images->rig());
    const QPointF rigHand = buddy::RigMotion(images->rig()).dangleHand();
    // If both points were equal, the next check could not tell the rig's hand from the fallback.
    EXPECT_NE(rigHand, raised);
    EXPECT_EQ(dangleHandFor(MascotCharacter::boy), rigHand);
    // Loaded images do not matter to a renderer that is not the boy's own: he still hangs by the
    // raised hand.
    EXPECT_EQ(dangleHandFor(MascotCharacter::boy, &other), raised);
    buddy::MascotImages::resetForTesting();
}

}  // namespace
}  // namespace zivo::buddy_stage

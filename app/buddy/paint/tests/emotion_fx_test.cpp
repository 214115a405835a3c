/*
 * Paints mood effects and the frown into a recording device and checks the recorded operations:
 * their kind, count, colour and place. The fixture's fx helper starts a fresh recording before it
 * paints, so assertions see one effect at a time. Animation time is passed in as a plain number,
 * which lets the expected positions and opacities be worked out by hand from the phase p of each
 * particle.
 */
#include "app/buddy/paint/emotion_fx.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/tests/paint_test_support.h"
#include "testing/qt/test_fonts.h"

#include <numbers>

namespace zivo::buddy::paint {
namespace {

class EmotionFxTest : public PaintTest {
protected:
    void SetUp() override { ASSERT_FALSE(zivo::testing::registerDejaVuSans().isEmpty()); }
    // The face centre is fixed at x = 1.65 rather than 0, so an effect that ignores the face's
    // offset shows up as a wrong x in the tests below. The default time 0.3 is past the start,
    // where some particles still have size 0 and are not recorded.
    void fx(MascotEmotion emotion, double t = 0.3, bool faceVisible = true, bool mirrored = false) {
        restart();
        paintEmotionFx(canvas, ink, emotion, mirrored, t, 1.65, faceVisible);
    }
    // Soft, blurred fills are recorded as images while hard shapes are paths, so this count tells
    // blushing cheeks apart from hearts, hatching and tears.
    int images() const {
        return int(opsWhere([](const PaintOp& op) { return op.kind == PaintOp::Kind::image; }).size());
    }
};

TEST_F(EmotionFxTest, MoodsWithoutAnEffectDrawNothing) {
    for (MascotEmotion emotion :
         {MascotEmotion::none, MascotEmotion::happy, MascotEmotion::surprised, MascotEmotion::bored}) {
        fx(emotion);
        EXPECT_TRUE(ops().empty()) << mascotEmotionName(emotion).toStdString();
    }
    for (MascotEmotion emotion :
         {MascotEmotion::excited, MascotEmotion::proud, MascotEmotion::grumpy, MascotEmotion::sad,
          MascotEmotion::sleepy, MascotEmotion::shy, MascotEmotion::love, MascotEmotion::scared}) {
        fx(emotion);
        EXPECT_FALSE(ops().empty()) << mascotEmotionName(emotion).toStdString();
    }
}

TEST_F(EmotionFxTest, TearsAndBlushNeedAVisibleFace) {
    fx(MascotEmotion::sad, 0.3, false);
    EXPECT_TRUE(ops().empty());
    fx(MascotEmotion::shy, 0.3, false);
    EXPECT_TRUE(ops().empty());
    // Love still sends its hearts.
    fx(MascotEmotion::love, 0.3, false);
    EXPECT_EQ(images(), 0);
    ASSERT_EQ(ops().size(), 3u);
    // QColor::rgb() reports an opaque colour, so the comparison ignores how far a heart has faded.
    for (const PaintOp& op : ops()) EXPECT_EQ(op.brush.color().rgb(), color(palette::coral).rgb());
    fx(MascotEmotion::love, 0.3, true);
    EXPECT_EQ(images(), 2);
}

TEST_F(EmotionFxTest, BlushIsTwoSoftCheeksWithHatching) {
    fx(MascotEmotion::shy);
    EXPECT_EQ(images(), 2);
    const auto hatching = strokesIn(0x99E05A6E);
    ASSERT_EQ(hatching.size(), 6u);
    // The first hatch of the back cheek: c = 1.65 - 19 - 3.2.
    EXPECT_TRUE(pointNear(hatching[0].path.elementAt(0), QPointF(1.65 - 19 - 3.2 + 1, 12)));
    // The cheeks sit at x +-19 about the face, 14 down.
    const auto cheeks = opsWhere([](const PaintOp& op) { return op.kind == PaintOp::Kind::image; });
    // Relative to the face, the back cheek is centred at 1.65 - 19 = -17.35. The wide tolerance
    // allows for the image's edges lying on whole pixels.
    EXPECT_NEAR(cheeks[0].deviceBounds().center().x(), 1.65 - 19, 0.6);
    EXPECT_NEAR(cheeks[1].deviceBounds().center().y(), 14, 0.6);
}

TEST_F(EmotionFxTest, SleepyLettersReadTheRightWayOnAMirroredBuddy) {
    for (const bool facingLeft : {false, true}) {
        restart();
        // The renderer mirrors the whole figure for a buddy facing left.
        if (facingLeft) canvas.scale(-1, 1);
        paintEmotionFx(canvas, ink, MascotEmotion::sleepy, facingLeft, 0.5, 0);
        const auto letters = opsWhere([](const PaintOp& op) { return op.kind == PaintOp::Kind::text; });
        ASSERT_EQ(letters.size(), 3u);
        for (const PaintOp& op : letters) {
            EXPECT_EQ(op.text, QStringLiteral("z"));
            // On the flipped canvas the effect has to flip the letters once more: -1 times -1
            // gives a positive m11, and the z reads normally.
            EXPECT_GT(op.transform.m11(), 0);
            EXPECT_EQ(op.pen.color().rgba(), palette::deepViolet);
            EXPECT_EQ(op.font.weight(), QFont::Black);
        }
        // Each letter fades in a layer of its own: sin(pi p) with p = (i / 3 + 0.175) mod 1.
        EXPECT_NEAR(letters[0].opacity, std::sin(std::numbers::pi * 0.175), 1e-9);
    }
}

TEST_F(EmotionFxTest, ExcitedSparklesRiseAboveTheHead) {
    fx(MascotEmotion::excited, 0);
    // At t = 0 the first sparkle has size 0; the others at p = 1/3 and 2/3.
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].fillColor(), palette::teal);
    // The height is -38 - 20p, so p = 1/3 gives about -44.67 and p = 2/3 about -51.33. The x
    // values 0 and 30 do not include the face offset of 1.65.
    EXPECT_TRUE(pointNear(ops()[0].deviceOrigin(), QPointF(0, -38 - 20.0 / 3)));
    EXPECT_EQ(ops()[1].fillColor(), palette::gold);
    EXPECT_TRUE(pointNear(ops()[1].deviceOrigin(), QPointF(30, -38 - 40.0 / 3)));
}

TEST_F(EmotionFxTest, TearsFadeAsTheyFall) {
    fx(MascotEmotion::sad, 0);
    // s = -1 at p = 0, s = +1 at p = 0.5.
    const auto drops = opsWhere([](const PaintOp& op) { return op.filled(); });
    ASSERT_EQ(drops.size(), 2u);
    // Both drops fit an alpha of 0.9 (1 - p) and a height of 6 + 22p: p = 0 gives 0.9 at y = 6,
    // and p = 0.5 gives 0.45 at y = 17.
    EXPECT_NEAR(drops[0].brush.color().alphaF(), 0.9, 0.01);
    EXPECT_TRUE(pointNear(drops[0].deviceOrigin(), QPointF(1.65 - 12, 6)));
    EXPECT_NEAR(drops[1].brush.color().alphaF(), 0.45, 0.01);
    EXPECT_TRUE(pointNear(drops[1].deviceOrigin(), QPointF(1.65 + 12, 17)));
}

using FrownTest = PaintTest;

TEST_F(FrownTest, SoftPatchThenALineScaledToTheMouth) {
    paintFrown(canvas, 40);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].kind, PaintOp::Kind::image);
    EXPECT_NEAR(ops()[0].deviceBounds().center().x(), 0, 0.5);
    EXPECT_EQ(ops()[1].penColor(), 0xFF7A3A33);
    // The line may be drawn on a scaled canvas, so its width is compared after the transform. For
    // size 40 it is 3, and the line starts at x = -0.32 * 40 = -12.8.
    EXPECT_NEAR(ops()[1].pen.widthF() * ops()[1].transform.m11(), 3, 1e-12);
    EXPECT_TRUE(pointNear(ops()[1].transform.map(ops()[1].path.elementAt(0)), QPointF(-12.8, 4)));
    restart();
    // A mouth of size 0 must leave no operation behind, neither the patch nor the line.
    paintFrown(canvas, 0);
    EXPECT_TRUE(ops().empty());
}

}  // namespace
}  // namespace zivo::buddy::paint

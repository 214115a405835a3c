/*
 * Paints a whole head with paintHead and checks where its parts land, when they show and in which
 * order they are drawn. Each test changes fields of the shared body context, calls the fixture's
 * paint(), and then finds the parts in the recorded operations by fill colour, pen width or path
 * size. The positions build on each other: the neck is at y -74 and the head centre 30 above it,
 * while eyes and ears shift sideways with faceShift.
 */
#include "app/buddy/paint/head_painter.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/tests/paint_test_support.h"

#include <numbers>

namespace zivo::buddy::paint {
namespace {

// The head centre in the upper-body frame with no tilt or bob.
constexpr QPointF kHeadCentre(0, -104);

class HeadTest : public PaintTest {
protected:
    HeadTest() {
        body.look = CharacterLook::girl();
        // Worked out once, here. A test that wants another turn must set faceShift itself, because
        // changing pose.faceTurn later does not update it.
        body.faceShift = body.pose.faceTurn * 5.5;
    }
    void paint(MascotHat hat = MascotHat::none, MascotAccessory accessory = MascotAccessory::none,
               MascotEmotion emotion = MascotEmotion::none) {
        // Starts a fresh recording, so a test can paint several times and its lookups see the
        // latest head only.
        restart();
        paintHead(canvas, ink, body, {topPainter(MascotTop::tshirt), hatPainter(hat), accessoryPainter(accessory)},
                  emotion, 0.4);
    }
    // Operations in head space, by the origin of their transform.
    std::vector<PaintOp> pupils() const {
        // A pupil is told from other ink fills by being an ellipse 9 wide. An eye that is shut has
        // none, so the size of this list is the number of open eyes.
        return opsWhere([](const PaintOp& op) {
            return op.kind == PaintOp::Kind::ellipse && op.filled() && op.fillColor() == palette::ink &&
                   near(op.path.boundingRect().width(), 9);
        });
    }
    BodyContext body;
};

TEST_F(HeadTest, LeavesTheTransformAsItFoundIt) {
    body.pose.headTilt = 0.3;
    body.pose.sparkle = 1;
    body.pose.dizzy = 1;
    canvas.translate(40, 50);
    const QTransform before = canvas.transform();
    // Called directly, since the fixture's paint() restarts the canvas and would lose the
    // translation set above.
    paintHead(
        canvas, ink, body,
        {topPainter(MascotTop::raincoat), hatPainter(MascotHat::party), accessoryPainter(MascotAccessory::sunglasses)},
        MascotEmotion::love, 1);
    EXPECT_EQ(canvas.transform(), before);
}

TEST_F(HeadTest, HeadSitsThirtyAboveTheNeckAndTurnsWithIt) {
    body.pose.headTilt = 0.2;
    body.pose.headBob = 3;
    paint();
    const auto head = opsWhere([](const PaintOp& op) { return op.path.boundingRect() == QRectF(-32, -30, 64, 59.5); });
    ASSERT_EQ(head.size(), 2u);  // fill and outline
    // (0, 3 - 30) from the neck, turned by the tilt.
    EXPECT_TRUE(pointNear(head[0].deviceOrigin(), QPointF(27 * std::sin(0.2), -74 - 27 * std::cos(0.2)), 1e-9));
    // In a rotation m11 is the cosine and m12 the sine, so atan2 gives back the angle of the tilt.
    EXPECT_NEAR(std::atan2(head[0].transform.m12(), head[0].transform.m11()), 0.2, 1e-12);
}

TEST_F(HeadTest, EyesFollowTheFaceTurnAndEarsMoveAgainstIt) {
    body.faceShift = 5.5;  // faceTurn 1
    paint();
    const auto eyes = pupils();
    ASSERT_EQ(eyes.size(), 2u);
    // The eyes sit 10.5 either side of the shifted face centre: 5.5 - 10.5 = -5 and 5.5 + 10.5 =
    // 16.
    EXPECT_NEAR(eyes[0].path.boundingRect().center().x(), -5, 1e-9);
    EXPECT_NEAR(eyes[1].path.boundingRect().center().x(), 16, 1e-9);
    const auto ears = opsWhere([](const PaintOp& op) {
        return op.filled() && op.fillColor() == CharacterLook::girl().skin && near(op.path.boundingRect().width(), 13);
    });
    ASSERT_EQ(ears.size(), 2u);
    // The ears sit at 30 either side and move back by 0.4 of the shift: -30 - 2.2 = -32.2 and 30 -
    // 2.2 = 27.8.
    EXPECT_NEAR(ears[0].path.boundingRect().center().x(), -32.2, 1e-9);
    EXPECT_NEAR(ears[1].path.boundingRect().center().x(), 27.8, 1e-9);
}

TEST_F(HeadTest, ABlinkPastOpenShutsTheEyesAndTheGirlLosesHerLashes) {
    // Counts ink strokes of one pen width in the current recording; the width is what tells lashes
    // (1.7) from closed-eye lines (2.2).
    const auto inkLines = [this](double width) {
        return opsWhere([width](const PaintOp& op) {
                   return op.stroked() && op.penColor() == palette::ink && near(op.pen.widthF(), width);
               })
            .size();
    };
    paint();
    EXPECT_EQ(pupils().size(), 2u);
    EXPECT_EQ(inkLines(1.7), 4u);  // two lashes an eye
    body.pose.blink = 0.79;
    paint();
    EXPECT_TRUE(pupils().empty());
    EXPECT_EQ(inkLines(2.2), 2u);  // closed-eye lines
    EXPECT_EQ(inkLines(1.7), 0u);
}

TEST_F(HeadTest, WinkShutsTheBackEye) {
    body.pose.eyes = Eyes::wink;
    paint();
    const auto eyes = pupils();
    ASSERT_EQ(eyes.size(), 1u);
    EXPECT_NEAR(eyes[0].path.boundingRect().center().x(), body.faceShift + 10.5, 1e-9);
    const auto arcs = opsWhere([](const PaintOp& op) { return op.stroked() && near(op.pen.widthF(), 2.6); });
    ASSERT_EQ(arcs.size(), 1u);
    // The wink arc is placed by its transform, whereas a pupil carries its position in its path,
    // hence dx here and the path's centre above.
    EXPECT_NEAR(arcs[0].transform.dx(), body.faceShift - 10.5, 1e-9);
}

TEST_F(HeadTest, CheekOpacityFollowsTheBlushUpToThreeQuarters) {
    // Alpha is 0.42 * blush, capped at 0.75: 1.8 would give 0.756. With no blush the cheeks are
    // still drawn, fully transparent, so there are two in each case.
    for (const auto& [blush, alpha] :
         {std::pair{0.0, 0.0}, std::pair{1.0, 0.42}, std::pair{1.8, 0.75}, std::pair{3.0, 0.75}}) {
        body.pose.blush = blush;
        paint();
        const auto cheeks = opsWhere(
            [](const PaintOp& op) { return op.filled() && op.brush.color().rgb() == color(palette::cheek).rgb(); });
        ASSERT_EQ(cheeks.size(), 2u);
        EXPECT_NEAR(cheeks[0].brush.color().alphaF(), alpha, 0.005) << blush;
    }
}

TEST_F(HeadTest, OpenMouthsAreClampedSoAClosedValueStillShowsAnOpening) {
    struct Case {
        Mouth mouth;
        double open, height;
    };
    // Height is a base size times the clamped openness. For the o mouth, 0 is raised to 0.3
    // (height 2.1) and 5 is lowered to 1.2 (height 8.4); grin and laugh share the base 11.5 but
    // are checked at the limits 0.2 and 1.5.
    for (const Case c :
         {Case{Mouth::o, 0, 7 * 0.3}, Case{Mouth::o, 5, 7 * 1.2}, Case{Mouth::shout, 0, 12 * 0.3},
          Case{Mouth::shout, 2, 12 * 1.2}, Case{Mouth::grin, 0, 11.5 * 0.2}, Case{Mouth::laugh, 2, 11.5 * 1.5}}) {
        body.pose.mouth = c.mouth;
        body.pose.mouthOpen = c.open;
        paint();
        const auto inside = fillsIn(palette::mouth);
        ASSERT_EQ(inside.size(), 1u) << int(c.mouth);
        EXPECT_NEAR(inside[0].deviceBounds().height(), c.height, 0.02) << int(c.mouth) << " " << c.open;
    }
}

TEST_F(HeadTest, SparklesAndDizzyStarsAppearOnlyAboveAHundredth) {
    body.pose.sparkle = 0.01;
    body.pose.dizzy = 0.01;
    paint();
    EXPECT_TRUE(fillsIn(palette::gold).empty());
    // The sparkle stays at 0.01, which draws nothing, so the gold fills found next are the dizzy
    // stars alone.
    body.pose.dizzy = 1;
    body.pose.clock = 0;
    paint();
    const auto stars = fillsIn(palette::gold);
    ASSERT_EQ(stars.size(), 3u);
    // On an ellipse 48 wide and 12 high, 40 above the head centre.
    for (int i = 0; i < 3; ++i) {
        // At clock 0 the stars are 120 degrees apart, starting on the right: the first is at (24,
        // -144), the second at (-12, -138.8).
        const double a = i * 2 * std::numbers::pi / 3;
        EXPECT_TRUE(pointNear(stars[std::size_t(i)].deviceOrigin(),
                              kHeadCentre + QPointF(24 * std::cos(a), 6 * std::sin(a) - 40), 1e-9));
    }
}

TEST_F(HeadTest, HatComesAfterTheFaceAccessoryAndBeforeTheMood) {
    paint(MascotHat::cap, MascotAccessory::sunglasses, MascotEmotion::grumpy);
    std::ptrdiff_t lens = -1, cap = -1, anger = -1;
    for (std::size_t i = 0; i < ops().size(); ++i) {
        const PaintOp& op = ops()[i];
        if (op.filled() && op.fillColor() == 0xFF3B2F72) lens = std::ptrdiff_t(i);
        // The first blue fill counts, while lens and anger keep their last match. So the whole of
        // the lenses must come before the hat begins.
        if (op.filled() && op.fillColor() == palette::blue && cap < 0) cap = std::ptrdiff_t(i);
        if (op.stroked() && op.penColor() == 0xFFE5484D) anger = std::ptrdiff_t(i);
    }
    EXPECT_LT(lens, cap);
    EXPECT_LT(cap, anger);
    // No effect at all without a mood.
    paint(MascotHat::none, MascotAccessory::none, MascotEmotion::none);
    EXPECT_TRUE(strokesIn(0xFFE5484D).empty());
}

}  // namespace
}  // namespace zivo::buddy::paint

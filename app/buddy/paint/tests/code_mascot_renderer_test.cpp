#include "app/buddy/paint/code_mascot_renderer.h"

#include "app/buddy/model/character_look.h"
#include "app/buddy/paint/palette.h"
#include "app/buddy/paint/tests/paint_test_support.h"
#include "app/buddy/pose/skeleton.h"
#include "testing/qt/test_fonts.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zivo::buddy::paint {
namespace {

// --- The speaking mouth ----------------------------------------------------

struct MouthRow {
    Viseme viseme;
    double openness;
    Mouth mouth;
    std::optional<double> open;
};

TEST(SpokenMouth, MapsEveryVisemeOntoThePoseMouth) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const MouthRow rows[] = {
        {Viseme::open, 1, Mouth::shout, 1.15},
        {Viseme::open, 0.5, Mouth::shout, 0.75},
        {Viseme::open, 3, Mouth::shout, 1.15},  // clamped to 1
        {Viseme::round, 0.5, Mouth::o, 0.85},
        {Viseme::fv, 0.9, Mouth::grin, 0.25},
        {Viseme::wide, 0.5, Mouth::grin, 0.6},
        {Viseme::lth, 1, Mouth::grin, 0.9},
        {Viseme::rest, 1, Mouth::smile, std::nullopt},
        {Viseme::mbp, 1, Mouth::pout, std::nullopt},
        // Nearly closed: the resting mouth whatever the viseme.
        {Viseme::open, 0.05, Mouth::smile, std::nullopt},
        {Viseme::round, 0.059, Mouth::smile, std::nullopt},
        {Viseme::mbp, 0.05, Mouth::pout, std::nullopt},
        {Viseme::wide, 0.06, Mouth::grin, 0.336},
        {Viseme::open, -1, Mouth::smile, std::nullopt},
        {Viseme::open, nan, Mouth::smile, std::nullopt},
    };
    for (const MouthRow& row : rows) {
        const SpokenMouth spoken = spokenMouth({row.viseme, row.openness});
        const std::string what = MouthShape{row.viseme, row.openness}.toString().toStdString();
        EXPECT_EQ(spoken.mouth, row.mouth) << what;
        ASSERT_EQ(spoken.open.has_value(), row.open.has_value()) << what;
        if (row.open) {
            EXPECT_NEAR(*spoken.open, *row.open, 1e-12) << what;
        }
    }
}

TEST(FramePose, TheSpeakingMouthReplacesTheMoodsMouth) {
    // The bored buddy at the peak of its yawn shouts with the mouth open 1.
    Pose pose, scratch;
    MascotFrame frame{.emotion = MascotEmotion::bored, .emotionTime = 4.1};
    computeFramePose(pose, scratch, frame);
    ASSERT_EQ(pose.mouth, Mouth::shout);

    frame.mouth = MouthShape{Viseme::wide, 0.5};
    computeFramePose(pose, scratch, frame);
    EXPECT_EQ(pose.mouth, Mouth::grin);
    EXPECT_NEAR(pose.mouthOpen, 0.6, 1e-12);

    // A closed speaking mouth smiles but keeps the mood's openness.
    frame.mouth = MouthShape::rest();
    computeFramePose(pose, scratch, frame);
    EXPECT_EQ(pose.mouth, Mouth::smile);
    EXPECT_NEAR(pose.mouthOpen, 1, 1e-12);
}

// --- Drawing into an image -------------------------------------------------

// A frame drawn into a transparent image, one pixel per unit, antialiased;
// answered unpremultiplied, so a pixel reads as the colour drawn.
QImage render(const MascotFrame& frame, QSize size = QSize(320, 400)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    CodeMascotRenderer renderer;
    renderer.paint(canvas, QSizeF(size), frame);
    canvas.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of one channel between two colours.
int channelGap(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// The same on the premultiplied colours, where a faint edge pixel counts as
// little as it shows.
int coverageGap(QRgb a, QRgb b) {
    return channelGap(qPremultiply(a), qPremultiply(b));
}

::testing::AssertionResult colourNear(const QImage& image, QPointF at, QRgb expected, int tolerance = 4) {
    const QRgb actual = image.pixel(at.toPoint());
    if (channelGap(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << at.x() << ", " << at.y() << ") is " << std::hex << actual
                                         << ", not " << expected;
}

// Where a point of the figure frame lands in the image, for an upright pose
// without lean, tilt or squash.
struct FigureMap {
    QPointF ground;
    double scale;
    const Pose& pose;

    QPointF operator()(QPointF design) const {
        return ground + scale * QPointF(pose.facing * (design.x() + pose.bodyX), design.y() + pose.bodyY);
    }
};

class RendererPixels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zivo::testing::registerDejaVuSans(); }

    // The joints the renderer places for `frame`.
    BodyContext jointsOf(const MascotFrame& frame) {
        Pose scratch;
        computeFramePose(body.pose, scratch, frame);
        skeleton::placeJoints(body);
        return body;
    }

    zivo::testing::QtWarningGuard warnings;
    BodyContext body;
};

// In a 320 x 400 box the character layout scales by 2 with the ground 20
// pixels above the bottom.
constexpr QPointF kGround(160, 380);
constexpr double kScale = 2;

TEST_F(RendererPixels, SkinHairOutlineAndShadowWhereTheyBelong) {
    for (const MascotCharacter character : {MascotCharacter::girl, MascotCharacter::boy}) {
        const CharacterLook& look = CharacterLook::of(character);
        const MascotFrame frame{.character = character};
        const QImage image = render(frame);
        jointsOf(frame);
        const FigureMap map{kGround, kScale, body.pose};
        SCOPED_TRACE(mascotCharacterName(character).toStdString());

        EXPECT_TRUE(colourNear(image, map(body.frontHand), look.skin));
        // The ink rim outside the forearm: between the skin (8.5 wide) and the rim (13.3).
        const QPointF forearm = lerp(body.frontElbow, body.frontHand, 0.3);
        EXPECT_TRUE(colourNear(image, map(forearm + QPointF(5.45, 0)), palette::ink));
        EXPECT_TRUE(colourNear(image, map(forearm), look.skin));
        EXPECT_TRUE(colourNear(image, map({-14, -128}), look.hair));
        // The shadow lies on the ground, beside the back shoe; transparent
        // further out.
        EXPECT_TRUE(colourNear(image, kGround + kScale * QPointF(-25, 3), palette::shadow, 8));
        EXPECT_EQ(qAlpha(image.pixel((kGround + kScale * QPointF(-40, 3)).toPoint())), 0);
        EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
    }
}

TEST_F(RendererPixels, NoGroundShadowWhileClimbingHangingFallingOrDangling) {
    // Beside the shoes, and under the feet where a jump shrinks the shadow to.
    const QPointF besideTheFeet = kGround + kScale * QPointF(-25, 3);
    const QPointF underTheFeet = kGround + kScale * QPointF(0, 1.5);
    for (const MascotState state : kAllMascotStates) {
        if (state == MascotState::tripPopUp) continue;  // lies on the ground over its shadow
        const QImage image = render(MascotFrame{.state = state, .stateTime = 0.3, .clock = 0.3});
        const bool inTheAir = state == MascotState::climb || state == MascotState::hang || state == MascotState::fall ||
                              state == MascotState::dangle;
        const int alpha =
            std::max(qAlpha(image.pixel(besideTheFeet.toPoint())), qAlpha(image.pixel(underTheFeet.toPoint())));
        if (inTheAir)
            EXPECT_EQ(alpha, 0) << mascotStateName(state).toStdString();
        else
            EXPECT_GT(alpha, 0) << mascotStateName(state).toStdString();
    }
}

TEST_F(RendererPixels, AnEmptyBoxDrawsNothing) {
    zivo::testing::RecordingPaintDevice device;
    QPainter canvas(&device);
    CodeMascotRenderer renderer;
    for (const QSizeF size : {QSizeF(0, 400), QSizeF(320, 0), QSizeF(-5, 400)})
        renderer.paint(canvas, size, MascotFrame{.signText = QStringLiteral("Pay rent")});
    canvas.end();
    EXPECT_TRUE(device.ops().empty());
}

// --- Facing ----------------------------------------------------------------

// Facing left draws the mirror image of facing right: every frame here is
// without text, bubble or confetti, which are never mirrored.
TEST_F(RendererPixels, FacingLeftIsTheMirrorOfFacingRight) {
    struct Case {
        const char* what;
        MascotFrame frame;
    };
    const Case cases[] = {
        {"idle girl", {.character = MascotCharacter::girl}},
        {"walking boy in santa", {.state = MascotState::walk, .stateTime = 0.4, .clock = 0.4}},
        {"winking girl with a wand",
         {.state = MascotState::wink, .stateTime = 0.5, .clock = 0.5, .character = MascotCharacter::girl}},
        {"leaping boy, tilted and squashed", {.state = MascotState::leapIn, .stateTime = 0.9, .clock = 0.9}},
    };
    for (Case c : cases) {
        if (std::string(c.what).find("santa") != std::string::npos)
            c.frame.outfit = Outfit(MascotHat::santa, MascotTop::christmasJumper, MascotAccessory::scarf);
        if (std::string(c.what).find("wand") != std::string::npos)
            c.frame.outfit = Outfit(MascotHat::witch, MascotTop::pumpkin, MascotAccessory::wand);
        const QImage right = render(c.frame);
        c.frame.facing = -1;
        const QImage left = render(c.frame);
        const QImage mirrored = right.mirrored(true, false);
        int differing = 0;
        for (int y = 0; y < left.height(); ++y)
            for (int x = 0; x < left.width(); ++x)
                if (coverageGap(left.pixel(x, y), mirrored.pixel(x, y)) > 24) ++differing;
        // Antialiased edges may land a pixel apart; shapes may not.
        EXPECT_LT(differing, 40) << c.what;
    }
}

// --- Hands -----------------------------------------------------------------

// The last hand drawn in the skin colour, as a recorded circle's centre in
// the figure frame.
class RendererOps : public PaintTest {
protected:
    void paintFrame(const MascotFrame& frame) {
        restart();
        renderer.paint(canvas, QSizeF(320, 400), frame);
        canvas.end();
    }
    // The hand circles (radius 5.8) in drawing order, by their centres.
    std::vector<QPointF> handCentres(Argb skin) const {
        std::vector<QPointF> out;
        for (const PaintOp& op : fillsIn(skin)) {
            const QRectF r = op.path.boundingRect();
            if (near(r.width(), 11.6, 0.01) && near(r.height(), 11.6, 0.01)) out.push_back(r.center());
        }
        return out;
    }
    // Operations after the last hand and its outline.
    std::size_t opsAfterLastHand(Argb skin) const {
        std::size_t last = 0;
        for (std::size_t i = 0; i < ops().size(); ++i) {
            const QRectF r = ops()[i].path.boundingRect();
            if (ops()[i].filled() && ops()[i].fillColor() == skin && near(r.width(), 11.6, 0.01)) last = i;
        }
        return ops().size() - 2 - last;
    }
    CodeMascotRenderer renderer;
};

TEST_F(RendererOps, ConfettiAndTheBubbleAreNeverMirrored) {
    zivo::testing::registerDejaVuSans();
    for (const MascotState state : {MascotState::celebrate, MascotState::giggle}) {
        paintFrame(MascotFrame{.state = state, .stateTime = 0.6, .clock = 0.6, .facing = -1});
        std::size_t lastMirrored = 0;
        for (std::size_t i = 0; i < ops().size(); ++i)
            if (ops()[i].transform.m11() < 0) lastMirrored = i;
        ASSERT_GT(lastMirrored, 0u);
        const std::size_t after = ops().size() - 1 - lastMirrored;
        // celebrate: the confetti; giggle: the bubble with its word.
        EXPECT_GT(after, 0u) << mascotStateName(state).toStdString();
        bool text = false;
        for (std::size_t i = lastMirrored + 1; i < ops().size(); ++i) {
            EXPECT_GT(ops()[i].transform.m11(), 0);
            text = text || ops()[i].kind == PaintOp::Kind::text;
        }
        EXPECT_EQ(text, state == MascotState::giggle);
    }
}

TEST_F(RendererOps, TheGirlWearsTheSkirtWithoutShortsAndTheBoyTheShorts) {
    // The shorts' ink rim is the only line 17.8 wide.
    const auto shortsRims = [this] {
        return opsWhere([](const PaintOp& op) {
                   return op.stroked() && op.penColor() == palette::ink && near(op.pen.widthF(), 17.8);
               })
            .size();
    };
    MascotFrame frame;
    frame.outfit = Outfit(MascotHat::none, MascotTop::party, MascotAccessory::none);
    paintFrame(frame);
    EXPECT_EQ(shortsRims(), 2u);
    frame.character = MascotCharacter::girl;
    paintFrame(frame);
    EXPECT_EQ(shortsRims(), 0u);
}

TEST_F(RendererOps, TheStickyPadGoesToTheBackHandBehindTheBody) {
    const Argb skin = CharacterLook::boy().skin;
    const auto firstHand = [this, skin] {
        for (std::size_t i = 0; i < ops().size(); ++i) {
            const QRectF r = ops()[i].path.boundingRect();
            if (ops()[i].filled() && ops()[i].fillColor() == skin && near(r.width(), 11.6, 0.01)) return i;
        }
        return ops().size();
    };
    MascotFrame frame;
    paintFrame(frame);
    const std::size_t bareCount = ops().size();
    const std::size_t bareBackHand = firstHand();
    const QRectF bareNext = ops()[bareBackHand + 2].deviceBounds();

    frame.outfit = Outfit(MascotHat::none, MascotTop::tshirt, MascotAccessory::stickyPad);
    paintFrame(frame);
    ASSERT_GT(ops().size(), bareCount);
    // Right after the back hand and its outline comes the pad, not the legs;
    // nothing is drawn after the front hand.
    ASSERT_EQ(firstHand(), bareBackHand);
    EXPECT_NE(ops()[bareBackHand + 2].deviceBounds(), bareNext);
    EXPECT_EQ(opsAfterLastHand(skin), 0u);
}

TEST_F(RendererOps, AnIdleBuddyHoldsTheWandOutAndAWalkingOneKeepsItsArm) {
    const Argb skin = CharacterLook::girl().skin;
    MascotFrame frame{.character = MascotCharacter::girl};
    frame.outfit = Outfit(MascotHat::none, MascotTop::tshirt, MascotAccessory::wand);
    paintFrame(frame);
    auto hands = handCentres(skin);
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_TRUE(pointNear(hands.back(), {30, -56}, 0.5));
    EXPECT_GT(opsAfterLastHand(skin), 0u) << "the wand is drawn over the front hand";

    frame.state = MascotState::walk;
    frame.stateTime = 0.3;
    paintFrame(frame);
    hands = handCentres(skin);
    BodyContext walking;
    Pose scratch;
    computeFramePose(walking.pose, scratch, frame);
    skeleton::placeJoints(walking);
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_TRUE(pointNear(hands.back(), walking.frontHand, 1e-6));
}

TEST_F(RendererOps, AHeldItemIsLeftOutWhenNoHandIsFree) {
    // Thinking, the front hand is at the chin: the wand has no hand to go to.
    const Argb skin = CharacterLook::boy().skin;
    MascotFrame frame{.state = MascotState::think, .stateTime = 0.5, .clock = 0.5};
    Pose pose, scratch;
    computeFramePose(pose, scratch, frame);
    ASSERT_TRUE(pose.frontHandBusy || pose.thumbUp || pose.fingerUp);
    paintFrame(frame);
    const std::size_t bare = ops().size();
    frame.outfit = Outfit(MascotHat::none, MascotTop::tshirt, MascotAccessory::wand);
    paintFrame(frame);
    EXPECT_EQ(ops().size(), bare);
    EXPECT_EQ(opsAfterLastHand(skin), 0u);
}

// --- Golden pictures -------------------------------------------------------

// A few whole frames guard against regressions. After a deliberate change,
// rewrite them with ZIVO_UPDATE_GOLDEN=1 and look at every picture.
TEST_F(RendererPixels, MatchesTheGoldenPictures) {
    struct Golden {
        const char* file;
        MascotFrame frame;
    };
    MascotFrame santa{.state = MascotState::wink, .stateTime = 0.5, .clock = 0.5, .facing = -1};
    santa.outfit = Outfit(MascotHat::santa, MascotTop::christmasJumper, MascotAccessory::scarf);
    MascotFrame witch{.state = MascotState::idle, .stateTime = 1.2, .clock = 1.2, .character = MascotCharacter::girl};
    witch.outfit = Outfit(MascotHat::witch, MascotTop::pumpkin, MascotAccessory::wand);
    witch.emotion = MascotEmotion::love;
    MascotFrame talking{.state = MascotState::talk, .stateTime = 0.7, .clock = 0.7, .character = MascotCharacter::girl};
    talking.mouth = MouthShape{Viseme::round, 0.8};
    const Golden goldens[] = {
        {"idle_girl.png", {.character = MascotCharacter::girl}},
        {"wink_boy_santa_left.png", santa},
        {"idle_girl_witch_love.png", witch},
        {"talk_girl_round.png", talking},
    };
    const QDir dir(QStringLiteral(ZIVO_GOLDEN_DIR));
    const bool rewrite = qEnvironmentVariableIntValue("ZIVO_UPDATE_GOLDEN") == 1;
    for (const Golden& golden : goldens) {
        const QString path = dir.filePath(QString::fromLatin1(golden.file));
        const QImage actual = render(golden.frame, QSize(160, 200));
        if (rewrite) {
            ASSERT_TRUE(actual.save(path, "PNG")) << path.toStdString();
            continue;
        }
        const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(expected.size(), actual.size()) << path.toStdString();
        int differing = 0;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                if (coverageGap(actual.pixel(x, y), expected.pixel(x, y)) > 16) ++differing;
        EXPECT_LT(differing, 20) << golden.file;
    }
}

}  // namespace
}  // namespace zivo::buddy::paint

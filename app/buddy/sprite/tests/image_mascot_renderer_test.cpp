/*
 * Paints single mascot frames through the image renderer into a recording device and checks the
 * recorded operations instead of pixels on screen. Each source image is a 4 x 4 block of one
 * colour derived from its name, so a recorded image can be traced back to the asset it came from.
 * Image loading goes through static state in MascotImages, so the fixture resets it around every
 * test and gives it a bundle and clock of its own. Tests that need images call load() first;
 * without it, painting takes the code renderer path.
 */
#include "app/buddy/sprite/image_mascot_renderer.h"

#include "app/base/clock.h"
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/pose/emotion_model.h"
#include "app/buddy/pose/pose_library.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/buddy/sprite/tests/test_assets.h"
#include "engine/asset_bundle.h"
#include "testing/paint/recording_paint_device.h"
#include "testing/qt/qt_test_support.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <map>

namespace zivo::buddy {
namespace {

using namespace std::chrono_literals;
using testing::PaintOp;
using testing::RecordingPaintDevice;

// The colour each image is filled with: its index in the name list.
QRgb colourOf(const QString& name) {
    // The index goes into the red channel, shifted by one so that the first name gives red 1. A
    // name that is not in the list has index -1 and so gives plain opaque black, which matches
    // none of the listed images.
    return qRgba(MascotImages::names().indexOf(name) + 1, 0, 0, 255);
}

class ImageMascotRendererTest : public ::testing::Test {
protected:
    // The reset comes first so that nothing loaded by an earlier test survives, then the fixture's
    // own bundle and clock are installed. Both are passed by address; they are members, so they
    // already exist when this body runs.
    ImageMascotRendererTest() {
        testing::ensureQtApp();
        MascotImages::resetForTesting();
        MascotImages::useBundle(&bundle);
        MascotImages::useClock(&clock);
    }
    ~ImageMascotRendererTest() override {
        // The condition is never true, so this simply gives the event loop 50 ms. A load still
        // running can finish while the bundle and clock exist, since members are destroyed only
        // after this body.
        testing::waitUntil([] { return false; }, 50ms);
        MascotImages::resetForTesting();
    }

    // Every frame and face, no rig: the boy drawn from whole-body frames.
    void load() {
        for (const auto& name : MascotImages::names())
            bundle.put(MascotImages::packageKey(name), png(QSize(4, 4), colourOf(name)));
        // The wait is for the published set, current(), and not just for the future to finish.
        const auto future = MascotImages::load();
        ASSERT_TRUE(testing::waitUntil([] { return MascotImages::current() != nullptr; }));
    }

    // Returns the device's own list, which the next call clears. References and PaintOp pointers
    // taken from one paint are therefore good only until the next one; a test that compares two
    // paints has to copy the first list.
    const std::vector<PaintOp>& paint(const MascotFrame& frame) {
        device.clear();
        QPainter canvas(&device);
        renderer.paint(canvas, size, frame);
        canvas.end();
        return device.ops();
    }

    // The image operations drawing `name`, in drawing order.
    static std::vector<const PaintOp*> imagesOf(const std::vector<PaintOp>& ops, const QString& name) {
        // Tells images by their top left pixel, which is enough for the one-colour sources. A
        // figure composed into a layer first is not found here unless that corner happens to hold
        // the colour. The results point into `ops`.
        std::vector<const PaintOp*> found;
        for (const PaintOp& op : ops)
            if (op.kind == PaintOp::Kind::image && op.image.pixel(0, 0) == colourOf(name)) found.push_back(&op);
        return found;
    }
    static std::vector<const PaintOp*> filledWith(const std::vector<PaintOp>& ops, QRgb colour) {
        // Matches the exact fill colour, alpha included, and keeps drawing order.
        std::vector<const PaintOp*> found;
        for (const PaintOp& op : ops)
            if (op.filled() && op.fillColor() == colour) found.push_back(&op);
        return found;
    }

    CountingBundle bundle;
    FixedClock clock{Instant{} + std::chrono::hours(24 * 365 * 50)};
    RecordingPaintDevice device{QSize(400, 500)};
    const QSizeF size{300, 400};
    ImageMascotRenderer renderer;
};

// The bundle is empty, so each load fails. The number of reads of one key stands for the number of
// load attempts.
TEST_F(ImageMascotRendererTest, BeforeTheImagesLoadTheCodeRendererDrawsAndLoadsAreRetriedAtMostEvery5s) {
    const QString key = MascotImages::packageKey(QStringLiteral("run_01"));
    EXPECT_FALSE(paint({.state = MascotState::idle}).empty());
    ASSERT_TRUE(testing::waitUntil([&] { return bundle.reads[key] == 1; }));
    testing::waitUntil([] { return false; }, 50ms);  // the failed load settles
    paint({.state = MascotState::idle});
    // 4.9 s after the failure is still inside the delay, so this paint must not start a load. The
    // extra 200 ms further down brings the total to 5.1 s, and the next paint reads the key a
    // second time.
    clock.advance(4900ms);
    paint({.state = MascotState::idle});
    // Gives a load started too early the time to show up in the count; checking at once could miss
    // it.
    testing::waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(bundle.reads[key], 1);
    clock.advance(200ms);
    paint({.state = MascotState::idle});
    EXPECT_TRUE(testing::waitUntil([&] { return bundle.reads[key] == 2; }));
}

// Whether `image` holds a pixel of `name`'s colour.
bool shows(const QImage& image, const QString& name) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixel(x, y) == colourOf(name)) return true;
    return false;
}

TEST_F(ImageMascotRendererTest, DifferentLooksCrossFadeAndTheSameLookBlendsOnce) {
    load();
    struct Case {
        double blend;
        QString fading;  // the face of the figure drawn through a layer
        QString whole;   // the face drawn straight onto the canvas
    };
    // Early the new figure fades in over the old; late the old fades out under it.
    for (const Case& c : {Case{0.3, "face_laugh", "face_wink"}, Case{0.8, "face_wink", "face_laugh"}}) {
        SCOPED_TRACE(c.blend);
        // The blend is eased before use. For 0.3 this is 0.09 * 2.4 = 0.216, so the new figure is
        // drawn at 0.432; for 0.8 it is 0.64 * 1.4 = 0.896, so the old one is drawn at 0.208.
        const double l = c.blend * c.blend * (3 - 2 * c.blend);
        const bool newFades = c.fading == "face_laugh";
        const auto& ops = paint({.state = MascotState::giggle, .previous = MascotState::wink, .blend = c.blend});
        const auto whole = imagesOf(ops, c.whole);
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_EQ(whole[0]->opacity, 1);
        // The fading face must not be an image operation of its own, because it is already part of
        // the layer.
        EXPECT_TRUE(imagesOf(ops, c.fading).empty());
        // The faded figure arrives as one picture at its opacity, over the old
        // figure or under the new one.
        std::vector<const PaintOp*> layers;
        for (const PaintOp& op : ops)
            if (op.kind == PaintOp::Kind::image && op.opacity < 1) layers.push_back(&op);
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_NEAR(layers[0]->opacity, newFades ? 2 * l : 2 * (1 - l), 1e-6);
        EXPECT_TRUE(shows(layers[0]->image, c.fading));
        // The layer holds the body as well as the face, so the two fade together as one figure.
        EXPECT_TRUE(shows(layers[0]->image, "turn_front"));
        // Both pointers lead into the same list, so comparing them compares drawing order: the
        // whole figure comes first when the new one fades in, and last when the old one fades out.
        EXPECT_EQ(newFades, whole[0] < layers[0]);
    }

    // State and previous state give the same look here, so even at blend 0.3 the body is drawn
    // once and at full opacity, with no layer for a second figure.
    const auto& same =
        paint({.state = MascotState::wink, .stateTime = 0.2, .previous = MascotState::wink, .blend = 0.3});
    const auto once = imagesOf(same, "turn_front");
    ASSERT_EQ(once.size(), 1u);
    EXPECT_NEAR(once[0]->opacity, 1, 1e-9);
}

TEST_F(ImageMascotRendererTest, TalkingPaintsTheMouthOnTheHappyFace) {
    load();
    const auto& ops = paint({.state = MascotState::idle, .mouth = MouthShape{Viseme::open, 0.8}});
    const auto face = imagesOf(ops, "face_happy");
    ASSERT_EQ(face.size(), 1u);
    const BoyFace& happy = *boyFace("face_happy");
    const BoyFrame& front = *boyFrame("turn_front");
    // Scales offsets from the face's anchor, in pixels of the face image, to the units the face
    // operation's transform expects. The point (178, 295) is taken relative to the anchor, scaled
    // by k, moved sideways by faceX and then mapped to the device.
    const double k = 0.6 / (front.pixelsPerUnit * 0.736);
    const QPointF mouth =
        face[0]->transform.map(QPointF((178 - happy.anchor.x()) * k + front.faceX, (295 - happy.anchor.y()) * k));
    const auto inside = filledWith(ops, 0xFF6B1F3D);  // the open mouth
    ASSERT_EQ(inside.size(), 1u);
    // A later position in the list means the mouth is painted over the face.
    EXPECT_GT(inside[0], face[0]);
    EXPECT_TRUE(inside[0]->deviceBounds().contains(mouth));
}

TEST_F(ImageMascotRendererTest, MoodsPaintTheFrownAndLidsOnTheFrontalSprite) {
    load();
    const auto& sad = paint({.state = MascotState::staticPose, .emotion = MascotEmotion::sad});
    EXPECT_TRUE(imagesOf(sad, "face_happy").empty());
    const auto body = imagesOf(sad, "turn_front");
    ASSERT_EQ(body.size(), 1u);
    // The point is given in pixels of the frame; toBody() turns it into body coordinates and the
    // body's recorded transform takes it on to the device, where it can be compared with the
    // frown's bounds.
    const QPointF mouth = body[0]->transform.map(boyFrame("turn_front")->toBody({105, 156}));
    std::vector<const PaintOp*> frowns;
    for (const PaintOp& op : sad)
        if (op.stroked() && op.penColor() == 0xFF7A3A33) frowns.push_back(&op);
    ASSERT_EQ(frowns.size(), 1u);
    const QRectF frown = frowns[0]->deviceBounds();
    // A loose check of place: the frown's centre may be off the mouth point by less than the
    // frown's own width.
    EXPECT_LT(QLineF(frown.center(), mouth).length(), frown.width());
    // Copied on purpose, since the sleepy paint below clears the device's list while this one is
    // still needed at the end.
    const std::vector<PaintOp> plain = paint({.state = MascotState::staticPose});

    // Confirms that the eyes are noticeably closed at 0.5 s, the same emotion time as painted
    // below. Otherwise missing lids could be correct and the checks would prove nothing.
    const double closure = eyelidClosure(MascotEmotion::sleepy, 0.5);
    ASSERT_GT(closure, 0.02);
    const auto& sleepy =
        paint({.state = MascotState::staticPose, .emotion = MascotEmotion::sleepy, .emotionTime = 0.5});
    const auto lids = filledWith(sleepy, 0xFFF9C2A0);
    ASSERT_GE(lids.size(), 2u);
    EXPECT_TRUE(lids[0]->clip.has_value());
    int lashes = 0;
    for (const PaintOp& op : sleepy)
        if (op.stroked() && op.penColor() == 0xFF3A2622) ++lashes;
    EXPECT_EQ(lashes, 2);
    // Without a mood the lid colour does not occur, so the fills counted above come from the
    // sleepy mood.
    EXPECT_TRUE(filledWith(plain, 0xFFF9C2A0).empty());
}

TEST_F(ImageMascotRendererTest, SunglassesInProfileAreTheProfileGlasses) {
    load();
    MascotFrame frame{.state = MascotState::spin, .stateTime = 0.33};
    frame.outfit = Outfit{MascotHat::none, MascotTop::tshirt, MascotAccessory::sunglasses};
    const auto& ops = paint(frame);
    // Makes sure that 0.33 s into the spin is the profile frame; the glasses colour must then be
    // filled exactly once.
    ASSERT_EQ(imagesOf(ops, "turn_right_profile").size(), 1u);
    EXPECT_EQ(filledWith(ops, 0xFF3B2F72).size(), 1u);
}

TEST_F(ImageMascotRendererTest, HitBoundsMirrorWithTheFigureAndAreNeverLowered) {
    load();
    const QRectF right = renderer.hitBounds(size, {.state = MascotState::wink});
    const QRectF left = renderer.hitBounds(size, {.state = MascotState::wink, .facing = -1});
    const double gx = groundFor(MascotLayout::character, size).x();
    // Mirroring happens about the ground point, so the distances to the two edges swap. A box from
    // gx - 30 to gx + 50 becomes one from gx - 50 to gx + 30, with the same top.
    EXPECT_NEAR(left.left() - gx, -(right.right() - gx), 1e-9);
    EXPECT_NEAR(left.right() - gx, -(right.left() - gx), 1e-9);
    EXPECT_DOUBLE_EQ(left.top(), right.top());

    // Across every state the box follows the body up but never below its frame.
    const double s = scaleFor(MascotLayout::character, size);
    const double gy = groundFor(MascotLayout::character, size).y();
    for (const MascotState state : kAllMascotStates) {
        for (const double t : {0.1, 0.4, 0.9, 1.7}) {
            SCOPED_TRACE(toString(state).toStdString() + " " + std::to_string(t));
            Pose pose;
            BoyLook look;
            // The pose must be computed before the look, which depends on it. Time and clock are
            // both t, as in the frame given to hitBounds(), so both sides describe the same
            // moment.
            computePose(pose, state, false, std::nullopt, t, t, 1);
            lookFor(look, state, pose, t, 1);
            const QRectF box = renderer.hitBounds(size, {.state = state, .stateTime = t, .clock = t});
            // y grows downwards, so a negative bodyY lifts the figure. With bodyY -10 the bottom
            // edge rises by 10 * s; with +10 the minimum is 0 and the edge stays at the frame's
            // own bottom.
            EXPECT_NEAR(box.bottom(), gy + (look.frame->bodyBounds().bottom() + std::min(0.0, pose.bodyY)) * s, 1e-9);
        }
    }
}

TEST_F(ImageMascotRendererTest, DanglesFromTheFixedHandWithoutARig) {
    load();
    EXPECT_EQ(ImageMascotRenderer::dangleHand(), QPointF(21.8, -51.2));
}

TEST_F(ImageMascotRendererTest, AnEmptyBoxDrawsNothing) {
    load();
    // Shows that this state does draw at the normal size, so the empty result below is due to the
    // size alone. The second paint needs its own painter because the helper always uses the
    // fixture's size.
    EXPECT_TRUE(paint({.state = MascotState::idle}).size() > 0);
    device.clear();
    QPainter canvas(&device);
    renderer.paint(canvas, QSizeF(0, 0), {.state = MascotState::idle});
    canvas.end();
    EXPECT_TRUE(device.ops().empty());
}

}  // namespace
}  // namespace zivo::buddy

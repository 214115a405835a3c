// The shipped art against what the sprite renderer and the rig assume of it.
#include "app/buddy/assetgen/frame_art.h"
#include "app/buddy/assetgen/image_measure.h"
#include "app/buddy/rig/rig_data.h"
#include "app/buddy/rig/rig_pose.h"
#include "app/buddy/sprite/boy_frame.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/buddy/sprite/rig_renderer.h"
#include "engine/asset_bundle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace zivo::buddy::assetgen {
namespace {

// A key that is not in the bundle gives a null image, which callers notice through their null,
// alpha or size checks.
QImage shipped(const QString& name) {
    const auto bytes = engine::AssetBundle::root().load(MascotImages::packageKey(name));
    if (!bytes) return {};
    return QImage::fromData(*bytes, "PNG");
}

// Failures are recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then goes on with an empty rig.
RigData shippedRig() {
    const auto text = engine::AssetBundle::root().load(MascotImages::kRigPackageKey);
    EXPECT_TRUE(text);
    auto parsed = RigData::parse(text.value_or(QByteArray()));
    EXPECT_TRUE(parsed.rig) << parsed.error.toStdString();
    return parsed.rig ? *parsed.rig : RigData();
}

// Takes the pixel that contains the point: (74.9, 124.2) reads pixel (74, 124). The point must lie
// inside the image.
QRgb at(const QImage& image, QPointF p) {
    return image.pixel(int(std::floor(p.x())), int(std::floor(p.y())));
}

// True for an opaque pixel whose channels each differ from `want` by at most the tolerance. For
// the frame skin, 249, 194, 160, the default accepts red 245 to 253, green 190 to 198 and blue 156
// to 164.
bool near(QRgb pixel, QRgb want, int tolerance = 4) {
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - qRed(want)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(want)) <= tolerance && std::abs(qBlue(pixel) - qBlue(want)) <= tolerance;
}

// Blue must be strictly above red, so dark browns and also pure black do not count as ink.
bool inkDark(QRgb pixel) {
    return qAlpha(pixel) == 255 && qRed(pixel) < 110 && qGreen(pixel) < 90 && qBlue(pixel) > qRed(pixel);
}

// The two skins differ by 5 in green and 7 in blue, more than the default tolerance of 4, so a
// check against the wrong one fails on plain skin.
constexpr QRgb kFrameSkin = 0xFFF9C2A0;
constexpr QRgb kFaceSkin = 0xFFFABD99;

// Every pixel of `box` that is not plain skin lies inside the oval of centre
// `c` and half axes `rx`, `ry` (scaled by `inside`).
void onlyInsideOval(const QImage& image, QRect box, QRgb skin, QPointF c, double rx, double ry, double inside) {
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            // Skin is skipped wherever it lies; what remains must be part of the feature being
            // bounded.
            if (near(image.pixel(x, y), skin)) continue;
            // Distances are taken from the pixel's centre, hence the 0.5, and divided by the half
            // axes, so that 1 is the oval's edge and 0.8 is an oval four fifths as large.
            const double dx = (x + 0.5 - c.x()) / rx;
            const double dy = (y + 0.5 - c.y()) / ry;
            EXPECT_LE(std::hypot(dx, dy), inside) << "stray pixel at " << x << "," << y;
        }
}

TEST(BoyArt, EveryImageIsAPngWithAlphaOfItsSize) {
    for (const auto& frame : boyFrames()) {
        const QImage image = shipped(QLatin1String(frame.name));
        ASSERT_FALSE(image.isNull()) << frame.name;
        EXPECT_TRUE(image.hasAlphaChannel()) << frame.name;
        EXPECT_EQ(image.size(), frame.imageSize.toSize()) << frame.name;
    }
    for (const auto& face : boyFaces()) {
        const QImage image = shipped(QLatin1String(face.name));
        // A null image has no alpha channel, so this also fails for a face that did not load.
        EXPECT_TRUE(image.hasAlphaChannel()) << face.name;
        EXPECT_EQ(image.size(), QSize(336, 384)) << face.name;
    }
    const RigData rig = shippedRig();
    // Walks the parts named by the rig document itself, so a part added there is checked without
    // touching this test.
    for (const auto kind : kRigViewKinds)
        for (const auto& part : rig[kind].order) {
            const QImage image = shipped(QStringLiteral("rig/") + part.image);
            EXPECT_TRUE(image.hasAlphaChannel()) << part.image.toStdString();
            EXPECT_EQ(image.size(), part.size.toSize()) << part.image.toStdString();
        }
}

TEST(BoyArt, EveryFrameFillsItsContentRow) {
    for (const auto& frame : boyFrames()) {
        const QRect box = contentBox(shipped(QLatin1String(frame.name)));
        SCOPED_TRACE(frame.name);
        EXPECT_NEAR(box.top(), frame.content.top(), 1);
        // QRect::bottom() is the last row inside the box, while the content's bottom is the edge
        // below it: rows 0 to 9 give 9 and 10. Hence the 1 added here and to the right side.
        EXPECT_NEAR(box.bottom() + 1, frame.content.bottom(), 1);
        EXPECT_NEAR(box.left(), frame.content.left(), 2);
        EXPECT_NEAR(box.right() + 1, frame.content.right(), 2);
    }
}

TEST(BoyArt, RunFramesHoldTheirHeadHandsAndGlassesWhereTheRowsSay) {
    for (int i = 1; i <= 7; ++i) {
        const QString name = QStringLiteral("run_0%1").arg(i);
        const BoyFrame& frame = *boyFrame(name);
        const QImage image = shipped(name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(qAlpha(at(image, frame.head)), 255);
        EXPECT_EQ(qAlpha(at(image, frame.frontHand)), 255);
        EXPECT_EQ(qAlpha(at(image, frame.backHand)), 255);
        // The eye is sought 0.736 units from the head point, scaled to pixels and then by faceX,
        // whose sign picks the side. At 50 pixels per unit and a faceX of -1 that is 36.8 pixels
        // to the left.
        const QPointF eye = frame.head + QPointF(0.736 * frame.pixelsPerUnit * frame.faceX, 0);
        EXPECT_TRUE(inkDark(at(image, eye))) << std::hex << at(image, eye);
    }
}

TEST(BoyArt, TurnFrontHasItsEyesAndMouthWhereTheLidsAndPatchGo) {
    const QImage image = shipped(QStringLiteral("turn_front"));
    const double u = 1 / boyFrame(QStringLiteral("turn_front"))->pixelsPerUnit;
    for (const QPointF eye : {QPointF(74, 124), QPointF(132, 124)}) {
        EXPECT_TRUE(inkDark(at(image, eye)));
        // The samples lie 24 pixels from the eye's centre, beyond the lid oval's half axes of 18.4
        // and 17.25, so the skin around the lid is plain.
        for (const QPointF skin : {eye + QPointF(-24, 0), eye + QPointF(24, 0), eye + QPointF(0, 24)})
            EXPECT_TRUE(near(at(image, skin), kFrameSkin)) << skin.x() << "," << skin.y();
        // The eye lies within the painted lid's oval.
        const double rx = 16 * u * 2.3 / 2 / u, ry = 15 * u * 2.3 / 2 / u;
        // The half axes are 16 x 2.3 / 2 = 18.4 and 15 x 2.3 / 2 = 17.25 pixels, as u cancels out.
        // The search goes 6 pixels further so that ink just outside the oval is seen and fails;
        // for the eye at x = 74 it covers columns 49 to 98.
        for (int y = int(eye.y() - ry - 6); y <= int(eye.y() + ry + 6); ++y)
            for (int x = int(eye.x() - rx - 6); x <= int(eye.x() + rx + 6); ++x)
                if (inkDark(image.pixel(x, y))) {
                    EXPECT_LE(std::hypot((x + 0.5 - eye.x()) / rx, (y + 0.5 - eye.y()) / ry), 1.0) << x << "," << y;
                }
    }
    // The mouth inside the patch the lip sync paints over it, skin at the patch's ends.
    const QPointF mouth(105, 156);
    // In frame pixels. The patch is then an oval of half axes 27.6 and 11.96 centred 1.84 above
    // the mouth point, and the skin samples 26.68 to either side fall just within its ends.
    const double unit = 46;
    EXPECT_FALSE(near(at(image, mouth + QPointF(0, 1)), kFrameSkin));
    EXPECT_TRUE(near(at(image, mouth + QPointF(-0.58 * unit, 0)), kFrameSkin));
    EXPECT_TRUE(near(at(image, mouth + QPointF(0.58 * unit, 0)), kFrameSkin));
    // At 0.8 the painted mouth must stay within 22.08 by 9.57 pixels of the patch's centre, which
    // leaves a margin of skin all round it.
    onlyInsideOval(image, QRect(QPoint(78, 143), QPoint(132, 165)), kFrameSkin, mouth + QPointF(0, -0.04 * unit),
                   0.6 * unit, 0.26 * unit, 0.8);
}

TEST(BoyArt, FaceHappyHasItsMouthInsideThePatch) {
    const QImage image = shipped(QStringLiteral("face_happy"));
    const QPointF mouth(178, 295);
    // At 0.6 frame pixels per face pixel, 78 is 46.8 frame pixels, close to the 46 used for
    // turn_front.
    const double unit = 78;  // face pixels
    EXPECT_FALSE(near(at(image, mouth), kFaceSkin));
    EXPECT_TRUE(near(at(image, mouth + QPointF(-0.58 * unit, 0)), kFaceSkin));
    EXPECT_TRUE(near(at(image, mouth + QPointF(0.58 * unit, 0)), kFaceSkin));
    // The same oval as for turn_front in the face's larger pixels, with half axes 46.8 and 20.28.
    // The limit of 0.95 leaves this mouth less margin than the 0.8 there.
    onlyInsideOval(image, QRect(QPoint(134, 274), QPoint(222, 311)), kFaceSkin, mouth + QPointF(0, -0.04 * unit),
                   0.6 * unit, 0.26 * unit, 0.95);
}

TEST(BoyArt, EveryFaceCoversTheEyesAndMouthOfTurnFront) {
    const BoyFrame& front = *boyFrame(QStringLiteral("turn_front"));
    for (const auto& face : boyFaces()) {
        const QImage image = shipped(QLatin1String(face.name));
        // The same eye and mouth points as in the turn_front test; if that art moves, both tests
        // must follow.
        for (const QPointF p : {QPointF(74, 124), QPointF(132, 124), QPointF(105, 156)}) {
            // Faces are laid at 0.6 frame pixels per face pixel, the anchor on the head point.
            const QPointF onFace = face.anchor + (p - front.head) / 0.6;
            // The offsets are in face pixels, so 12 of them are 7.2 frame pixels. A point 6 frame
            // pixels right of the head lands 10 face pixels right of the anchor, and its four
            // neighbours must be opaque too, or the frame's own features could show through.
            for (const QPointF d : {QPointF(0, 0), QPointF(-12, 0), QPointF(12, 0), QPointF(0, -12), QPointF(0, 12)})
                EXPECT_EQ(qAlpha(at(image, onFace + d)), 255) << face.name << " at " << p.x() << "," << p.y();
        }
    }
}

TEST(BoyArt, RigDocumentMeetsWhatTheMotionAssumes) {
    const RigData rig = shippedRig();
    const std::map<RigViewKind, const char*> frames{{RigViewKind::front, "turn_front"},
                                                    {RigViewKind::side, "turn_right_profile"},
                                                    {RigViewKind::back, "turn_back"}};
    for (const auto kind : kRigViewKinds) {
        const RigView& view = rig[kind];
        SCOPED_TRACE(rigViewKindName(kind).toStdString());
        EXPECT_EQ(view.frame, frames.at(kind));
        EXPECT_EQ(view.frameOffset, QPointF(0, 0));
        EXPECT_EQ(view.frameScale, 1);
        bool arm = false, head = false;
        for (const auto& part : view.order) {
            arm |= part.boneKind == RigBone::upperArm || part.boneKind == RigBone::forearm;
            head |= part.boneKind == RigBone::head;
        }
        EXPECT_TRUE(arm && head);
        for (int side = 0; side < 2; ++side) {
            // Body coordinates have y = 0 on the ground and negative values above it, as the neck
            // near -95 shows, so both feet rest flat on the ground line.
            EXPECT_EQ(view.rest[side].heel.y(), 0);
            EXPECT_EQ(view.rest[side].toe.y(), 0);
        }
        // Seen from the front or back, side 1 is on the right in the picture. Profile has no such
        // left and right, so it gets the checks on drawing order and leg length instead.
        if (kind != RigViewKind::side) {
            EXPECT_GT(view.rest[1].shoulder.x(), view.rest[0].shoulder.x());
            EXPECT_GT(view.rest[1].hip.x(), view.rest[0].hip.x());
            EXPECT_GT(view.rest[1].hand.x(), view.rest[0].hand.x());
            continue;
        }
        // In profile side 0 is near: every far limb part is drawn before any near one.
        int lastFar = -1, firstNear = int(view.order.size());
        for (int i = 0; i < int(view.order.size()); ++i) {
            const auto& part = view.order[i];
            // The torso and head belong to neither side, so they may come anywhere in the order.
            if (part.boneKind == RigBone::torso || part.boneKind == RigBone::head) continue;
            if (part.side == 1) lastFar = std::max(lastFar, i);
            if (part.side == 0) firstNear = std::min(firstNear, i);
        }
        // The starting values, -1 and the part count, let this hold when a side has no limb parts.
        EXPECT_LT(lastFar, firstNear);
        // Legs long enough that the walk keeps the pelvis level.
        EXPECT_GE(view.thighLength[0] + view.shinLength[0], 50);
    }
    // The think and listen gaits reach for his chin and ear.
    const RigView& front = rig[RigViewKind::front];
    const QImage image = shipped(QStringLiteral("turn_front"));
    const BoyFrame& frame = *boyFrame(QStringLiteral("turn_front"));
    // Turns body units into image pixels: the origin is the ground point at the bottom of the
    // content, and y = -99 lies 99 times pixelsPerUnit above it.
    const auto pixel = [&](QPointF body) {
        return QPointF(frame.groundX, frame.content.bottom()) + body * frame.pixelsPerUnit;
    };
    EXPECT_EQ(qAlpha(at(image, pixel({0, -99}))), 255);
    EXPECT_EQ(qAlpha(at(image, pixel({0, -93}))), 255);
    // The ear sits behind the head's outline at x = 25; its skin shows just outside.
    for (const double e : {-1, 1}) EXPECT_TRUE(near(at(image, pixel({26.7 * e, -111})), kFrameSkin, 40));
    EXPECT_NEAR(front.neck.y(), -95, 3);
}

// The shipped part images as the renderer finds them.
class ShippedParts final : public RigImageSource {
public:
    // Loads a part on first request and then answers the same object. Callers get a borrowed
    // pointer, good for as long as this source lives. A name that is not in the bundle yields a
    // part made from a null image, not a null pointer.
    const RigPartImage* part(const QString& name) const override {
        auto found = parts_.find(name);
        if (found == parts_.end())
            found = parts_.emplace(name, std::make_unique<RigPartImage>(shipped(QStringLiteral("rig/") + name))).first;
        return found->second.get();
    }

private:
    // Mutable because part() is const yet fills the cache.
    mutable std::map<QString, std::unique_ptr<RigPartImage>> parts_;
};

TEST(BoyArt, EachRestPoseCoversTheSamePixelsAsItsTurnFrame) {
    const RigData rig = shippedRig();
    const ShippedParts parts;
    for (const auto kind : kRigViewKinds) {
        const RigView& view = rig[kind];
        const BoyFrame& frame = *boyFrame(view.frame);
        RigPose pose;
        // The rest pose must be set before drawing; it is what should reproduce the painted frame.
        pose.rest(view);
        const QImage drawn = renderFrame(frame, view, pose, parts);
        const QImage bitmap = shipped(view.frame).convertToFormat(QImage::Format_ARGB32);
        // Compares outlines, not colours: a pixel counts when just one of the two images reaches
        // alpha 8 there. Alphas 7 and 8 differ, 8 and 255 do not. Zero is demanded, so one stray
        // edge pixel fails.
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differing += (qAlpha(drawn.pixel(x, y)) >= 8) != (qAlpha(bitmap.pixel(x, y)) >= 8);
        EXPECT_EQ(differing, 0) << view.frame.toStdString();
    }
}

}  // namespace
}  // namespace zivo::buddy::assetgen

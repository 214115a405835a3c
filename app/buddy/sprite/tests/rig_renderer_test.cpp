/*
 * Paints rig poses into a recording device and checks which part images are drawn, in what order,
 * with which tint and where. KeyedImages supplies the parts and can name a recorded image again
 * from its cache key, so every part can have the same plain picture. The last tests cover
 * RigPartImage alone: its tint and its choice of a reduced level.
 */
#include "app/buddy/sprite/rig_renderer.h"

#include "app/buddy/rig/tests/fixture_rig.h"
#include "testing/paint/qt_warning_guard.h"
#include "testing/paint/recording_paint_device.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numbers>

namespace zivo::buddy {
namespace {

using testing::PaintOp;
using testing::RecordingPaintDevice;

// One image per name; a drawn image is told by its cache key (shared with
// the level it was copied from), with whether it was the tinted level.
class KeyedImages final : public RigImageSource {
public:
    explicit KeyedImages(const RigData& rig) {
        for (const auto& name : rig.imageNames) {
            QImage image(20, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(qRgba(200, 200, 200, 255));
            auto part = std::make_unique<RigPartImage>(image);
            // Registers every level the renderer might pick, for both sides, by halving the scale
            // from 1 down to 1/512. Once the smallest level is reached the same key comes up again
            // and is stored with the same name and side.
            for (const bool farSide : {false, true})
                for (double scale = 1; scale > 1e-3; scale /= 2)
                    drawnAs_[part->level(scale, farSide).cacheKey()] = {name, farSide};
            images_.emplace(name, std::move(part));
        }
    }
    // Null stands for an image that does not exist, either because the rig has no such name or
    // because a test hides it through `missing`.
    const RigPartImage* part(const QString& name) const override {
        if (name == missing) return nullptr;
        const auto found = images_.find(name);
        return found == images_.end() ? nullptr : found->second.get();
    }
    // An image that was not registered makes at() throw, so an unexpected picture fails the test.
    QString nameOf(const PaintOp* op) const { return drawnAs_.at(op->image.cacheKey()).first; }
    bool tinted(const PaintOp* op) const { return drawnAs_.at(op->image.cacheKey()).second; }
    QString missing;

private:
    std::map<QString, std::unique_ptr<RigPartImage>> images_;
    std::map<qint64, std::pair<QString, bool>> drawnAs_;
};

class RigRendererTest : public ::testing::Test {
protected:
    // The returned pointers lead into the device's list and are good only until the next call,
    // which clears it.
    std::vector<const PaintOp*> drawn(const RigView& view, const RigPose& pose) {
        device.clear();
        QPainter painter(&device);
        renderer.paint(painter, view, pose, images);
        painter.end();
        std::vector<const PaintOp*> out;
        for (const auto& op : device.ops())
            if (op.kind == PaintOp::Kind::image) out.push_back(&op);
        return out;
    }

    testing::QtWarningGuard guard;
    // Declared before `images`, which is built from it.
    std::shared_ptr<const RigData> rig = fixture::rig();
    KeyedImages images{*rig};
    RecordingPaintDevice device{QSize(400, 400)};
    RigRenderer renderer;
};

TEST_F(RigRendererTest, DrawsTheOrderAndSkipsMissingImages) {
    const auto& view = (*rig)[RigViewKind::front];
    RigPose pose;
    pose.rest(view);
    auto ops = drawn(view, pose);
    ASSERT_EQ(ops.size(), view.order.size());
    for (size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(images.nameOf(ops[i]), view.order[i].image) << i;

    images.missing = "f_torso";
    ops = drawn(view, pose);
    ASSERT_EQ(ops.size(), view.order.size() - 1);
    // A part without an image is skipped and the rest keep their order, so the thigh is now at
    // index 5.
    EXPECT_EQ(images.nameOf(ops[5]), "f_thigh0");

    pose.headFirst = true;
    ops = drawn(view, pose);
    EXPECT_EQ(images.nameOf(ops[0]), "head");
}

TEST_F(RigRendererTest, TintsOnlyTheFarSideOfTheSideView) {
    for (const auto kind : kRigViewKinds) {
        const auto& view = (*rig)[kind];
        RigPose pose;
        pose.rest(view);
        const auto ops = drawn(view, pose);
        ASSERT_EQ(ops.size(), view.order.size());
        for (size_t i = 0; i < ops.size(); ++i) {
            // Side 1 alone is not enough: in the other views parts of that side keep their plain
            // colours.
            EXPECT_EQ(images.tinted(ops[i]), kind == RigViewKind::side && view.order[i].side == 1)
                << rigViewKindName(kind).toStdString() << " " << view.order[i].bone.toStdString();
        }
    }
}

TEST_F(RigRendererTest, PlacesPartsOnTheirSolvedBones) {
    const auto& view = (*rig)[RigViewKind::front];
    RigPose pose;
    pose.rest(view);
    pose.torsoStretch = 1.1;
    pose.thighAngle[1] = std::numbers::pi / 2;  // the thigh points towards +x
    pose.thighStretch[1] = 2;
    const auto ops = drawn(view, pose);
    // The null result is cast so that both returns have the same type, which a lambda without a
    // declared return type requires.
    const auto find = [&](const char* image) {
        for (const auto* op : ops)
            if (images.nameOf(op) == image) return op;
        return static_cast<const PaintOp*>(nullptr);
    };
    // Images are 20 x 40 pixels at 2 pixels a unit, pivot (10, 4): 10 x 20 units around (5, 2).
    const auto* torso = find("f_torso");
    ASSERT_TRUE(torso);
    const QRectF t = torso->deviceBounds();
    EXPECT_NEAR(t.width(), 10 * 0.94, 1e-6);  // a torso stretched 1.1 tall draws 0.94 wide
    EXPECT_NEAR(t.height(), 20 * 1.1, 1e-6);
    EXPECT_NEAR(t.left(), -5 * 0.94, 1e-6);
    // The torso's pivot lies at y = -50, and the 2 units of image above it stretch to 2.2, which
    // puts the top at -52.2.
    EXPECT_NEAR(t.top(), -50 - 2 * 1.1, 1e-6);
    const auto* thigh = find("f_thigh1");
    ASSERT_TRUE(thigh);
    const QRectF h = thigh->deviceBounds();  // turned from hanging down to pointing at +x, twice as long
    // Along the bone the image reaches from 2 units before the pivot to 18 after it, doubled to 4
    // and 36. With the pivot at x = 10 that gives 6 to 46. Across the bone it keeps its 10 units,
    // so unlike the torso the thigh does not get narrower when stretched.
    EXPECT_NEAR(h.left(), 10 - 4, 1e-6);
    EXPECT_NEAR(h.right(), 10 + 36, 1e-6);
    EXPECT_NEAR(h.top(), -50 - 5, 1e-6);
    EXPECT_NEAR(h.height(), 10, 1e-6);
}

}  // namespace
}  // namespace zivo::buddy

namespace zivo::buddy {
namespace {

TEST(RigPartImage, TintMultipliesTheColourAndKeepsAlpha) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(qRgba(255, 255, 255, 128));
    const QImage tinted = RigPartImage::tinted(image).convertToFormat(QImage::Format_ARGB32);
    const QRgb p = tinted.pixel(1, 1);
    EXPECT_EQ(qAlpha(p), 128);
    // White multiplied by the tint gives the tint itself. The tolerance of 2 allows for rounding:
    // at alpha 128 one step of a premultiplied channel is worth about two steps of plain colour.
    EXPECT_NEAR(qRed(p), 0xBD, 2);
    EXPECT_NEAR(qGreen(p), 0xBF, 2);
    EXPECT_NEAR(qBlue(p), 0xCC, 2);
}

TEST(RigPartImage, SamplesTheLevelNearestTheDrawnSize) {
    const RigPartImage part(QImage(64, 32, QImage::Format_ARGB32_Premultiplied));
    const struct {
        double scale;
        int width;
    } cases[] = {{2, 64}, {1, 64}, {0.6, 64}, {0.5, 32}, {0.3, 32}, {0.25, 16}, {0.001, 2}};
    for (const auto& c : cases) EXPECT_EQ(part.level(c.scale, false).width(), c.width) << c.scale;
}

}  // namespace
}  // namespace zivo::buddy

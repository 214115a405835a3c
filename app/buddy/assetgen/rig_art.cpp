/*
 * Generates a whole rig: it draws each body part into its own bitmap, writes joints, pivots and
 * drawing order into a JSON document, and parses that document back. Drawing comes first within a
 * view, because the part entries take size and pivot from the finished bitmaps. Limb images are
 * shared by all views, while heads, torsos and feet are drawn per view. Anything inconsistent,
 * such as a part that outgrows its box or a document the parser refuses, throws instead of giving
 * a partial rig.
 */
#include "app/buddy/assetgen/rig_art.h"

#include "app/buddy/assetgen/boy_body.h"
#include "app/buddy/assetgen/boy_palette.h"
#include "app/buddy/assetgen/boy_shapes.h"
#include "app/buddy/paint/mascot_ink.h"

#include <QPainter>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

namespace zivo::buddy::assetgen {
namespace {

using Json = nlohmann::ordered_json;

// Keeps three decimals, so 1.23456 is written as 1.235.
double rounded(double v) {
    return std::round(v * 1000) / 1000;
}

Json point(QPointF p) {
    return Json::array({rounded(p.x()), rounded(p.y())});
}

// Draws `draw` (design units) into an image at the rig's scale, cropped to
// what it covers, with `pivot` turned into the image's pixels.
PartImage rasterise(const QString& name, const QRectF& bounds, QPointF pivot,
                    const std::function<void(QPainter&, paint::MascotInk&)>& draw, bool crop = true) {
    // Rounded up so that no part of a pixel is lost: the torso's 44 by 60 units become 152.24 by
    // 207.6, so 153 by 208 pixels.
    const QSize size(int(std::ceil(bounds.width() * kRigPpu)), int(std::ceil(bounds.height() * kRigPpu)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kRigPpu, kRigPpu);
        // Puts the top left corner of the bounds on pixel (0, 0); shapes can then be drawn in
        // their usual coordinates, negative ones included.
        painter.translate(-bounds.topLeft());
        paint::MascotInk ink;
        draw(painter, ink);
    }
    // Counts even the faintest pixel, unlike `contentBox`, so that cropping does not cut off
    // antialiased edges.
    QRect covered;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0) covered |= QRect(x, y, 1, 1);
    }
    if (covered.isEmpty()) throw std::logic_error("part image " + name.toStdString() + " is empty");
    // Ink on the outermost pixels may have been cut off, so a part must leave an empty rim on all
    // four sides. Enlarge the bounds passed in when a changed shape throws here.
    if (covered.left() == 0 || covered.top() == 0 || covered.right() == image.width() - 1 ||
        covered.bottom() == image.height() - 1)
        throw std::logic_error("part image " + name.toStdString() + " does not fit its bounds");
    if (!crop) return {name, image.convertToFormat(QImage::Format_ARGB32), (pivot - bounds.topLeft()) * kRigPpu};
    // Cropping moves the pixel origin, so the pivot moves with it. For the upper arm, with bounds
    // from (-9, -9), the pivot lies 31.14 pixels in from the left and top before the cropped
    // margin is taken off.
    const QPointF pivotPixels = (pivot - bounds.topLeft()) * kRigPpu - QPointF(covered.topLeft());
    return {name, image.copy(covered).convertToFormat(QImage::Format_ARGB32), pivotPixels};
}

// Heads keep their whole box, so a head with its hair flipped up can stand in
// for the plain one with the same size and pivot.
const QRectF kHeadBounds(QPointF(-36, -158), QPointF(36, -88));

// Several parts can share one image: the bones "shin0" and "shin1" both use "shin".
struct PartDef {
    QString name;  // also the bone
    QString image;
};

// The drawing order of a view: the far limbs first, then the near ones, the
// torso over the legs, the head, and the arms in front, or over the head when
// seen from behind.
std::vector<PartDef> drawingOrder(double yaw, const QString& suffix) {
    // Within a leg the foot covers the end of the shin, and the thigh covers the shin's upper end
    // at the knee.
    const auto leg = [&](int side) {
        const QString s = QString::number(side);
        return std::vector<PartDef>{{"shin" + s, "shin"}, {"foot" + s, "foot_" + suffix}, {"thigh" + s, "thigh"}};
    };
    const auto arm = [&](int side) {
        const QString s = QString::number(side);
        return std::vector<PartDef>{{"upperArm" + s, "upper_arm"}, {"forearm" + s, "forearm"}};
    };
    const PartDef torso{"torso", "torso_" + suffix};
    const PartDef head{"head", "head_" + suffix};
    std::vector<PartDef> order;
    const auto add = [&](const std::vector<PartDef>& parts) { order.insert(order.end(), parts.begin(), parts.end()); };
    const double depth1 = boy_body::sideDepth(yaw, 1);
    const double depth0 = boy_body::sideDepth(yaw, 0);
    // With almost equal depths neither side is the near one, as in a view from the front or from
    // behind, so the limbs go in by side number and only the head's place depends on the facing.
    if (std::abs(depth1 - depth0) < 0.4) {
        add(leg(0));
        add(leg(1));
        order.push_back(torso);
        if (std::cos(yaw) < 0) order.push_back(head);
        add(arm(0));
        add(arm(1));
        if (std::cos(yaw) >= 0) order.push_back(head);
        return order;
    }
    // The greater depth counts as nearer. The far arm goes in first, so that legs, torso and head
    // can cover it, and the near arm last, over everything.
    const int nearSide = depth0 > depth1 ? 0 : 1;
    add(arm(1 - nearSide));
    add(leg(1 - nearSide));
    add(leg(nearSide));
    order.push_back(torso);
    order.push_back(head);
    add(arm(nearSide));
    return order;
}

}  // namespace

RigArt buildRigArt(const std::array<RigViewSpec, 3>& views) {
    RigArt art;
    // Pictures drawn so far, by image name. A std::map leaves its elements in place when others
    // are added, so the references handed out below stay valid.
    std::map<QString, PartImage> images;
    const auto image = [&](const QString& name, const QRectF& bounds, QPointF pivot,
                           const std::function<void(QPainter&, paint::MascotInk&)>& draw,
                           bool crop = true) -> const PartImage& {
        // A name is drawn only once; later calls get the stored image, and their bounds and
        // drawing function are ignored. A part that looks different in each view therefore needs
        // the suffix in its name.
        auto found = images.find(name);
        if (found == images.end()) found = images.emplace(name, rasterise(name, bounds, pivot, draw, crop)).first;
        return found->second;
    };

    Json document{{"scale", 1}, {"views", Json::object()}};
    for (const auto& view : views) {
        const double yaw = view.yaw;
        const QString& suffix = view.imageSuffix;
        // Left uncropped, every head measures 250 by 243 pixels: 72 by 70 units at 3.46, rounded
        // up.
        image(
            "head_" + suffix, kHeadBounds, {0, boy_body::kNeckY},
            [&](QPainter& c, paint::MascotInk& ink) {
                boy_shapes::head(c, ink, yaw, BoyExpression::plain, boy_palette::skin);
            },
            false);
        image("torso_" + suffix, QRectF(QPointF(-22, -104), QPointF(22, -44)), {0, boy_body::kPelvisY},
              [&](QPainter& c, paint::MascotInk& ink) { boy_shapes::torso(c, ink, yaw); });
        image("foot_" + suffix, QRectF(QPointF(-18, -8), QPointF(18, 9)), {0, 0},
              [&](QPainter& c, paint::MascotInk& ink) { boy_shapes::foot(c, ink, yaw); });
        // The limbs do not depend on the yaw, so they carry no suffix and are drawn during the
        // first view only.
        image("upper_arm", QRectF(QPointF(-9, -9), QPointF(9, 21)), {0, 0}, boy_shapes::upperArm);
        image("forearm", QRectF(QPointF(-8, -6), QPointF(8, 23)), {0, 0}, boy_shapes::forearm);
        image("thigh", QRectF(QPointF(-10, -10), QPointF(10, 35)), {0, 0}, boy_shapes::thigh);
        image("shin", QRectF(QPointF(-9, -7), QPointF(9, 32)), {0, 0}, boy_shapes::shin);

        // Joints are written in design units, unlike the pivots below, which are in pixels of
        // their image. The digit at the end of a joint's name is the side.
        const auto rest = boy_body::restJoints(yaw);
        Json joints{{"pelvis", point({0, boy_body::kPelvisY})}, {"neck", point({0, boy_body::kNeckY})}};
        for (int side = 0; side < 2; ++side) {
            const std::string s = std::to_string(side);
            const auto& j = rest[side];
            joints["shoulder" + s] = point(j.shoulder);
            joints["elbow" + s] = point(j.elbow);
            joints["wrist" + s] = point(j.wrist);
            joints["hand" + s] = point(j.hand);
            joints["hip" + s] = point(j.hip);
            joints["knee" + s] = point(j.knee);
            joints["ankle" + s] = point(j.ankle);
            joints["heel" + s] = point(j.heel);
            joints["toe" + s] = point(j.toe);
        }
        Json parts = Json::array();
        Json order = Json::array();
        for (const auto& def : drawingOrder(yaw, suffix)) {
            // `at` throws if the drawing order names an image that was not drawn above.
            const PartImage& part = images.at(def.image);
            parts.push_back({{"name", def.name.toStdString()},
                             {"bone", def.name.toStdString()},
                             {"image", def.image.toStdString()},
                             {"pivot", point(part.pivot)},
                             {"size", Json::array({part.image.width(), part.image.height()})}});
            order.push_back(def.name.toStdString());
        }
        // An offset of zero and a scale of one, because the joints are already in the units of the
        // borrowed frame's body.
        document["views"][rigViewKindName(view.kind).toStdString()] = {{"frame", view.frame.toStdString()},
                                                                       {"ppu", kRigPpu},
                                                                       {"frameOffset", Json::array({0, 0})},
                                                                       {"frameScale", 1},
                                                                       {"joints", joints},
                                                                       {"parts", parts},
                                                                       {"order", order}};
    }
    art.document = QByteArray::fromStdString(document.dump(2) + "\n");
    // The rig is read back from the text instead of being built from the values above, so it
    // carries the same rounding as the written document.
    auto parsed = RigData::parse(art.document);
    if (!parsed.rig) throw std::logic_error("generated rig refused: " + parsed.error.toStdString());
    art.rig = std::make_shared<const RigData>(std::move(*parsed.rig));
    // Follows the parser's list of image names, and `at` throws if the document names an image
    // that was never drawn.
    for (const auto& name : art.rig->imageNames) art.images.push_back(images.at(name));
    return art;
}

PartImage sideHeadWithTuft(double tuft) {
    return rasterise(
        "head_side", kHeadBounds, {0, boy_body::kNeckY},
        [&](QPainter& c, paint::MascotInk& ink) {
            // A quarter turn is the profile's yaw. With the head box uncropped, the bitmap's size
            // does not change with `tuft`.
            boy_shapes::head(c, ink, std::numbers::pi / 2, BoyExpression::plain, boy_palette::skin, tuft);
        },
        false);
}

PartImages::PartImages(const std::vector<PartImage>& images) {
    // Only the bitmap is taken over; the pivot is in the document's part entry. If a name occurs
    // twice, the first image stays.
    for (const auto& image : images) parts_.emplace(image.name, std::make_unique<RigPartImage>(image.image));
}

// Null for an unknown name; otherwise the image still belongs to this object.
const RigPartImage* PartImages::part(const QString& name) const {
    const auto found = parts_.find(name);
    return found == parts_.end() ? nullptr : found->second.get();
}

}  // namespace zivo::buddy::assetgen

/*
 * Builds the whole asset folder in memory. generateAssets makes the rig art first, because the
 * frames are posed and rendered from it, then walks the frames and faces, encoding each picture as
 * PNG, measuring it for the manifest and keeping it for the contact sheet. The rig's document and
 * part images follow, and the manifest is the last file since it gathers what the earlier loops
 * measured.
 */
#include "app/buddy/assetgen/asset_set.h"

#include "app/buddy/assetgen/contact_sheet.h"
#include "app/buddy/assetgen/face_art.h"
#include "app/buddy/assetgen/frame_art.h"
#include "app/buddy/assetgen/image_measure.h"
#include "app/buddy/assetgen/rig_art.h"
#include "app/buddy/rig/rig_solved.h"

#include <QBuffer>

#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zivo::buddy::assetgen {
namespace {

using Json = nlohmann::ordered_json;

// The format is named because a buffer has no file suffix to take it from. A failed encode throws,
// which ends generateAssets instead of leaving an empty entry in the set.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("PNG encoding failed");
    return bytes;
}

double tenth(double v) {
    return std::round(v * 10) / 10;
}

Json pixel(QPointF p) {
    return Json::array({tenth(p.x()), tenth(p.y())});
}

// QRect's right and bottom are the last pixels inside, so one is added to make the differences
// equal the size: left 10 and width 30 give right 39, written as 40.
Json edges(const QRect& box) {
    return Json::array({box.left(), box.top(), box.right() + 1, box.bottom() + 1});
}

// The frame's measured geometry: the content box, the head point and the hand
// tips where the pose puts them (the hand further towards +x first).
Json frameManifest(const BoyFrame& frame, const FramePose& posed, const QImage& image) {
    RigSolved solved;
    solved.solve(*posed.view, posed.pose);
    // Body units have the ground at y = 0 and negative y upwards, so at 2 pixels per unit a point
    // at y = -50 lands 100 pixels above the content's bottom.
    const auto toPixel = [&](QPointF body) {
        return QPointF(frame.groundX + body.x() * frame.pixelsPerUnit,
                       frame.content.bottom() + body.y() * frame.pixelsPerUnit);
    };
    QPointF hands[2] = {toPixel(solved.world(solved.sides[0].handTip)), toPixel(solved.world(solved.sides[1].handTip))};
    // Which side is further right depends on the pose, so the order comes from x: tips at 80 and
    // 20 give backHand 20 and frontHand 80.
    if (hands[0].x() > hands[1].x()) std::swap(hands[0], hands[1]);
    const QRect box = contentBox(image);
    return {{"name", frame.name},
            {"size", Json::array({image.width(), image.height()})},
            {"pixelsPerUnit", frame.pixelsPerUnit},
            {"groundX", frame.groundX},
            {"content", edges(box)},
            {"head", pixel(toPixel(solvedHeadPoint(*posed.view, posed.pose)))},
            {"headTop", box.top()},
            {"faceX", frame.faceX},
            {"frontHand", pixel(hands[1])},
            {"backHand", pixel(hands[0])},
            {"view", rigViewKindName(posed.view->viewKind).toStdString()}};
}

}  // namespace

// Paths are compared exactly, one after the other. The pointer goes into `files`, so it holds only
// while that vector is left unchanged.
const QByteArray* AssetSet::file(const QString& path) const {
    for (const auto& [name, bytes] : files)
        if (name == path) return &bytes;
    return nullptr;
}

AssetSet generateAssets() {
    constexpr double kPi = std::numbers::pi;
    const RigArt shipped = buildRigArt({{{RigViewKind::front, 0, "turn_front", "front"},
                                         {RigViewKind::side, kPi / 2, "turn_right_profile", "side"},
                                         {RigViewKind::back, kPi, "turn_back", "back"}}});
    // The three-quarter turns only ever show as bitmaps, so their views stay here.
    const RigArt turns =
        buildRigArt({{{RigViewKind::front, kPi / 4, "turn_front_three_quarter", "front_three_quarter"},
                      {RigViewKind::side, kPi / 2, "turn_right_profile", "side"},
                      {RigViewKind::back, 3 * kPi / 4, "turn_back_three_quarter", "back_three_quarter"}}});
    const FramePoser poser(shipped, turns);

    AssetSet set;
    SheetPictures pictures;
    Json frames = Json::array();
    for (const auto& frame : boyFrames()) {
        const FramePose posed = poser.poseFor(frame);
        const QImage image = renderFrame(frame, *posed.view, posed.pose, *posed.images);
        set.files.emplace_back(QLatin1String(frame.name) + QStringLiteral(".png"), png(image));
        frames.push_back(frameManifest(frame, posed, image));
        // Only the frame's address is kept, and the sheet is drawn after the loop, so the list
        // behind boyFrames() has to outlive it. The same goes for boyFaces().
        pictures.frames.emplace_back(&frame, image);
    }
    Json faces = Json::array();
    for (const auto& face : boyFaces()) {
        const QImage image = renderFace(face);
        set.files.emplace_back(QLatin1String(face.name) + QStringLiteral(".png"), png(image));
        faces.push_back({{"name", face.name},
                         {"size", Json::array({image.width(), image.height()})},
                         {"anchor", pixel(face.anchor)},
                         {"content", edges(contentBox(image))}});
        pictures.faces.emplace_back(&face, image);
    }
    set.files.emplace_back(QStringLiteral("rig/rig.json"), shipped.document);
    Json parts = Json::object();
    for (const auto& part : shipped.images) {
        set.files.emplace_back(QStringLiteral("rig/") + part.name + QStringLiteral(".png"), png(part.image));
        // Part names have to be unique: a repeat would replace this entry while still adding a
        // second file.
        parts[part.name.toStdString()] = {{"size", Json::array({part.image.width(), part.image.height()})},
                                          {"pivot", pixel(part.pivot)}};
    }
    for (const auto kind : kRigViewKinds) {
        const RigView& view = (*shipped.rig)[kind];
        RigPose rest;
        rest.rest(view);
        pictures.restPoses.push_back(renderFrame(*boyFrame(view.frame), view, rest, PartImages(shipped.images)));
    }
    const Json manifest{{"frames", frames}, {"faces", faces}, {"rigImages", parts}};
    set.files.emplace_back(QStringLiteral("manifest.json"), QByteArray::fromStdString(manifest.dump(2) + "\n"));
    set.sheet = contactSheet(pictures);
    return set;
}

}  // namespace zivo::buddy::assetgen

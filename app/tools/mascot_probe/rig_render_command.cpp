/*
 * Poses the rig, draws it with RigRenderer and saves the picture as a PNG. The pose comes either
 * from a view with pose options or from a gait, and the part images either from a folder or from
 * the program's assets. A named sprite frame supplies the image size, the ground position and the
 * scale. The images are collected in ReadImages before painting, and the renderer gets them
 * through it.
 */
#include "app/buddy/sprite/boy_frame.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/buddy/sprite/rig_renderer.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/rig_values.h"
#include "app/tools/probe/probe_command.h"
#include "engine/asset_bundle.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>

namespace zivo::probe {
namespace {

// Part images by name, read from a folder or from the program's assets.
class ReadImages final : public buddy::RigImageSource {
public:
    // Null means no image was read for that name. The pointer belongs to the map and stays good
    // only while this object and its entry live.
    const buddy::RigPartImage* part(const QString& name) const override {
        const auto found = parts.find(name);
        return found == parts.end() ? nullptr : found->second.get();
    }
    std::map<QString, std::unique_ptr<buddy::RigPartImage>> parts;
};

// The rig drawn by its part renderer on a transparent image of a frame's size.
int runRigRender(const ProbeArgs& args) {
    ensureGuiApp();
    QString error;
    QStringList rest;
    const auto rig = loadRigSource(args, rest, error);
    if (!rig) return fail(error);
    const auto like = args.option(QStringLiteral("--like"));
    const auto* frame = like ? buddy::boyFrame(*like) : nullptr;
    const auto out = args.option(QStringLiteral("--out"));
    const auto folder = args.option(QStringLiteral("--images"));
    const auto view = args.option(QStringLiteral("--view"));
    const auto gait = args.option(QStringLiteral("--gait"));
    // Equal presence means both or neither was given, so each comparison demands exactly one of
    // its pair: a view or a gait, a folder or --bundled. The code below relies on this when it
    // dereferences the gait without a test.
    if (!frame || !out || view.has_value() == gait.has_value() || folder.has_value() == args.flag("--bundled"))
        return fail(QStringLiteral(
            "usage: mascot-probe rig-render (FILE.json --images DIR | --bundled) (--view V [--rest] [pose options] | "
            "--gait GAIT [gait options]) --like FRAME --out FILE.png"));

    buddy::RigPose pose;
    if (view) {
        const auto kind = buddy::rigViewKindFromName(*view);
        if (!kind) return fail(QStringLiteral("--view is not front, side or back"));
        if (args.flag(QStringLiteral("--rest")))
            pose.rest((*rig)[*kind]);
        else
            pose.reset(*kind);
        if (auto refused = applyRigPoseOptions(args, pose)) return fail(*refused);
    } else if (auto refused = applyRigGait(args, *gait, rig, pose)) {
        return fail(*refused);
    }

    ReadImages images;
    for (const auto& name : rig->imageNames) {
        QImage image;
        if (folder) {
            image.load(QDir(*folder).filePath(name + QStringLiteral(".png")));
        } else {
            auto bytes =
                engine::AssetBundle::root().load(buddy::MascotImages::packageKey(QStringLiteral("rig/") + name));
            if (!bytes)
                bytes = engine::AssetBundle::root().load(buddy::MascotImages::localKey(QStringLiteral("rig/") + name));
            if (bytes) image = QImage::fromData(*bytes);
        }
        // An unreadable picture is left out rather than stored empty, so part answers null for it
        // and the command carries on.
        if (!image.isNull()) images.parts.emplace(name, std::make_unique<buddy::RigPartImage>(image));
    }

    QImage picture(frame->imageSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is saved.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the rig's origin to the ground point, then scales units to pixels. With groundX
        // 100, a content bottom of 200 and 4 pixels per unit, rig point (10, -5) lands on pixel
        // (140, 180).
        painter.translate(frame->groundX, frame->content.bottom());
        painter.scale(frame->pixelsPerUnit, frame->pixelsPerUnit);
        buddy::RigRenderer renderer;
        renderer.paint(painter, (*rig)[pose.view], pose, images);
    }
    if (!picture.save(*out, "PNG")) return fail(QStringLiteral("cannot write ") + *out);
    printJson(Json{{"out", out->toStdString()}, {"width", picture.width()}, {"height", picture.height()}});
    return 0;
}

[[maybe_unused]] const bool rigRenderCommandRegistered = registerProbeCommand(
    "rig-render", &runRigRender,
    rigOptions({"--images", "--view", "--gait", "--like", "--out"}, {&rigPoseOptions(), &rigGaitOptions()}),
    {"--bundled", "--rest", "--head-first", "--nodding"});

}  // namespace
}  // namespace zivo::probe

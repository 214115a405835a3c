/*
 * Prints a parsed rig document as JSON: its scale, its image names and one entry for each view
 * kind. viewJson turns a view into an object and uses partsJson for both part orders, the stored
 * one and the one rigHeadFirstOrder derives. With --bundled the part images are also decoded from
 * the program's assets and their pixel sizes added.
 */
#include "app/buddy/rig/rig_data.h"
#include "app/buddy/sprite/mascot_images.h"
#include "engine/asset_bundle.h"

#include <QImage>
#include "app/tools/mascot_probe/rig_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// An array keeps the sequence of the parts, which an object keyed by name would not promise.
Json partsJson(const std::vector<buddy::RigPart>& parts) {
    Json out = Json::array();
    for (const auto& part : parts) out.push_back(rigPartJson(part));
    return out;
}

// The joints become an object keyed by joint name. In the paired values index 0 is printed first,
// then index 1.
Json viewJson(const buddy::RigView& view) {
    Json joints = Json::object();
    for (const auto& [name, at] : view.joints) joints[name.toStdString()] = rigPoint(at);
    return Json{{"textForm", buddy::rigViewKindText(view.viewKind).toStdString()},
                {"frame", view.frame.toStdString()},
                {"ppu", view.ppu},
                {"scale", view.scale},
                {"frameOffset", rigPoint(view.frameOffset)},
                {"frameScale", view.frameScale},
                {"joints", joints},
                {"order", partsJson(view.order)},
                {"headFirstOrder", partsJson(buddy::rigHeadFirstOrder(view))},
                {"upperArmLength", rigPair(view.upperArmLength)},
                {"forearmLength", rigPair(view.forearmLength)},
                {"handLength", rigPair(view.handLength)},
                {"thighLength", rigPair(view.thighLength)},
                {"shinLength", rigPair(view.shinLength)},
                {"heelOffset", rigPair(view.heelOffset)},
                {"toeOffset", rigPair(view.toeOffset)}};
}

// The parsed rig document: every view with its derived lengths.
int runRigInfo(const ProbeArgs& args) {
    QString error;
    QStringList rest;
    const auto rig = loadRigSource(args, rest, error);
    if (!rig) return fail(error);
    Json names = Json::array();
    for (const auto& name : rig->imageNames) names.push_back(name.toStdString());
    Json views = Json::object();
    for (const auto kind : buddy::kRigViewKinds)
        views[buddy::rigViewKindName(kind).toStdString()] = viewJson((*rig)[kind]);
    Json out{{"scale", rig->scale}, {"imageNames", names}, {"views", views}};
    if (args.flag(QStringLiteral("--bundled"))) {
        // The decoded size of every part image as the loader would find it.
        auto& bundle = engine::AssetBundle::root();
        Json sizes = Json::object();
        for (const auto& name : rig->imageNames) {
            const QString key = QStringLiteral("rig/") + name;
            // The package key is tried first and the local key only when that gives nothing, the
            // same order as in runRigRender.
            auto bytes = bundle.load(buddy::MascotImages::packageKey(key));
            if (!bytes) bytes = bundle.load(buddy::MascotImages::localKey(key));
            const QImage image = bytes ? QImage::fromData(*bytes) : QImage();
            // Missing bytes and undecodable bytes both leave a null image and print as null, so
            // the name still shows up when its picture is absent. A 64 by 32 picture prints as
            // [64, 32].
            sizes[name.toStdString()] = image.isNull() ? Json(nullptr) : Json::array({image.width(), image.height()});
        }
        out["images"] = sizes;
    }
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool rigInfoCommandRegistered = registerProbeCommand("rig-info", &runRigInfo, {}, {"--bundled"});

}  // namespace
}  // namespace zivo::probe

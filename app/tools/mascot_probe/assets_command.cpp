/*
 * Copies the mascot's shipped images and rig document out of the asset bundle into a directory and
 * prints which files it wrote. Everything is first gathered in memory: the sprites, then the rig
 * document, then the images that document names. A missing asset or an unreadable rig therefore
 * ends the command before the disk is touched. A failed write ends it too, but files committed
 * earlier stay in place.
 */
#include "app/buddy/rig/rig_data.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/tools/probe/probe_command.h"
#include "engine/asset_bundle.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zivo::probe {
namespace {

// The bytes the loader would read under a name: the package key, then the local one.
std::optional<QByteArray> shipped(const QString& packageKey, const QString& localKey) {
    auto& bundle = engine::AssetBundle::root();
    auto bytes = bundle.load(packageKey);
    // The local key is looked up only when the package key yields nothing, so the package copy
    // wins when both exist.
    return bytes ? bytes : bundle.load(localKey);
}

// Every asset the sprite loader loads, written byte for byte under DIR in load order.
int runAssets(const ProbeArgs& args) {
    const auto out = args.option(QStringLiteral("--out"));
    if (!out || !args.positional.isEmpty()) return fail(QStringLiteral("usage: mascot-probe assets --out DIR"));

    std::vector<std::pair<QString, QByteArray>> files;
    for (const auto& name : buddy::MascotImages::names()) {
        const auto bytes = shipped(buddy::MascotImages::packageKey(name), buddy::MascotImages::localKey(name));
        if (!bytes) return fail(QStringLiteral("no asset ") + name);
        files.emplace_back(name + QStringLiteral(".png"), *bytes);
    }
    const auto document = shipped(buddy::MascotImages::kRigPackageKey, buddy::MascotImages::kRigLocalKey);
    if (!document) return fail(QStringLiteral("no asset rig/rig.json"));
    // Parsing serves only to learn the image names; the bytes written are the document's own, not
    // a re-encoded rig.
    const auto rig = buddy::RigData::parse(*document);
    if (!rig.rig) return fail(QStringLiteral("rig/rig.json: ") + rig.error);
    files.emplace_back(QStringLiteral("rig/rig.json"), *document);
    for (const auto& image : rig.rig->imageNames) {
        // The prefixed name gives both the bundle keys and the output path, so an image "arm"
        // becomes rig/arm.png under DIR.
        const QString name = QStringLiteral("rig/") + image;
        const auto bytes = shipped(buddy::MascotImages::packageKey(name), buddy::MascotImages::localKey(name));
        if (!bytes) return fail(QStringLiteral("no asset ") + name);
        files.emplace_back(name + QStringLiteral(".png"), *bytes);
    }

    const QDir dir(*out);
    Json written = Json::array();
    for (const auto& [path, bytes] : files) {
        const QString target = dir.filePath(path);
        // QSaveFile replaces the target only on commit, so a failed write leaves an older file
        // whole. The directory is made before the open, which would otherwise fail for rig/.
        QSaveFile file(target);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size() || !file.commit())
            return fail(QStringLiteral("cannot write ") + target);
        written.push_back(path.toStdString());
    }
    printJson(Json{{"out", out->toStdString()}, {"files", written}});
    return 0;
}

[[maybe_unused]] const bool assetsCommandRegistered = registerProbeCommand("assets", &runAssets, {"--out"}, {});

}  // namespace
}  // namespace zivo::probe

/*
 * Picks the renderer a sub-command asked for and, when that one draws from images, waits for them
 * to load. Loading finishes through the event loop, so the wait pumps events on the calling
 * thread.
 */
#include "app/tools/mascot_probe/probe_renderers.h"

#include "app/buddy/paint/code_mascot_renderer.h"
#include "app/buddy/sprite/image_mascot_renderer.h"
#include "app/buddy/sprite/mascot_images.h"
#include "app/buddy/sprite/renderer_for_character.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "engine/asset_bundle.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace zivo::probe {
namespace {

using namespace buddy;

// The program's assets without the rig document, so the boy is drawn from
// whole-body frames only.
class WithoutRig final : public engine::AssetBundle {
public:
    // Answers "not found" for both rig keys, packaged and local; hiding just one would leave the
    // other to be loaded. Other keys go to the program's own bundle.
    std::optional<QByteArray> load(const QString& key) override {
        if (key == MascotImages::kRigPackageKey || key == MascotImages::kRigLocalKey) return std::nullopt;
        return AssetBundle::root().load(key);
    }
};

}  // namespace

bool loadBoyImages(bool noRig) {
    ensureGuiApp();
    // Static because its address is handed to MascotImages, so it has to outlive this call.
    static WithoutRig withoutRig;
    if (noRig) MascotImages::useBundle(&withoutRig);
    const auto future = MascotImages::load();
    // One limit of 30 seconds covers both loops together. Running out is not an error by itself:
    // the answer depends only on whether images are there at the end.
    const QDeadlineTimer deadline(30000);
    while (!MascotImages::current() && !future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The result is published on this thread once the future finishes.
    while (!MascotImages::current() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return MascotImages::current() != nullptr;
}

MascotRenderer* probeRenderer(const ProbeArgs& args, const MascotFrame& frame, QString* error) {
    static paint::CodeMascotRenderer code;
    const QString name = args.option(QStringLiteral("--renderer")).value_or(QStringLiteral("code"));
    // Returns before any loading, so the default renderer works without the images. Unknown names
    // are refused next, ahead of the wait.
    if (name == QStringLiteral("code")) return &code;
    if (name != QStringLiteral("sprite") && name != QStringLiteral("character")) {
        *error = QStringLiteral("--renderer is not code, sprite or character: ") + name;
        return nullptr;
    }
    if (!loadBoyImages(args.flag(QStringLiteral("--no-rig")))) {
        *error = QStringLiteral("the boy's images did not load");
        return nullptr;
    }
    if (name == QStringLiteral("sprite")) return &ImageMascotRenderer::instance();
    return &rendererForCharacter(frame.character);
}

}  // namespace zivo::probe

/*
 * Builds a wardrobe preview for a given size and outfit and prints its measurements, gradient
 * opacities and accessible label. The arguments are checked before the GUI application is set up,
 * so bad input fails without creating the preview. The values are then read back from the finished
 * preview, after the dark palette has been applied if it was asked for.
 */
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/buddy_stage/views/wardrobe_preview.h"
#include "app/tools/mascot_probe/gui_app.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QPalette>
#include <QStringList>

namespace zivo::probe {
namespace {

// The outfit written HAT,TOP,ACCESSORY by their names.
std::optional<buddy::Outfit> parseOutfit(const QString& text) {
    // Empty parts are kept and count towards the three: "witch,cape" has two and is refused here,
    // while "witch,,wand" has three and goes on to the lookup with an empty top name.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3) return std::nullopt;
    const auto hat = buddy::mascotHatFromName(parts[0]);
    const auto top = buddy::mascotTopFromName(parts[1]);
    const auto accessory = buddy::mascotAccessoryFromName(parts[2]);
    if (!hat || !top || !accessory) return std::nullopt;
    return buddy::Outfit(*hat, *top, *accessory);
}

// The wardrobe preview's card and the buddy in it.
int runWardrobePreview(const ProbeArgs& args) {
    const auto sizeText = args.option(QStringLiteral("--size"));
    if (!args.positional.isEmpty() || !sizeText)
        return fail(
            QStringLiteral("usage: mascot-probe wardrobe-preview --size S [--outfit HAT,TOP,ACCESSORY] [--dark]"));
    const auto size = parseNumber(*sizeText);
    if (!size || *size <= 0 || *size > 4096)
        return fail(QStringLiteral("--size is not a number above 0 and up to 4096: ") + *sizeText);
    // Without --outfit the preview gets a default-constructed Outfit.
    buddy::Outfit outfit;
    if (const auto text = args.option(QStringLiteral("--outfit"))) {
        const auto parsed = parseOutfit(*text);
        if (!parsed) return fail(QStringLiteral("--outfit is not HAT,TOP,ACCESSORY by name: ") + *text);
        outfit = *parsed;
    }

    // Qt needs an application object before a widget is constructed.
    ensureGuiApp();
    // The tickers and the buddy are declared before the preview, so they are destroyed after it.
    testing::ManualFrameTickerProvider tickers;
    buddy_stage::ActiveBuddy buddy;
    buddy_stage::WardrobePreview preview({.tickers = tickers, .buddy = buddy}, {.outfit = outfit, .size = *size});
    if (args.flag(QStringLiteral("--dark"))) {
        // Changes only the Window colour in a copy of the current palette. This has to come before
        // gradientOpacity is read, so that the output describes the dark preview.
        QPalette dark = preview.palette();
        dark.setColor(QPalette::Window, QColor(0x1E, 0x1B, 0x2E));
        preview.setPalette(dark);
    }
    // The middle opacity is worked out here as 0.8 of the outer ones: 0.14 gives 0.14, 0.112 and
    // 0.14. The bottom margin below is measured from the lower edge, so a box at y = 15 and 129
    // high in a preview of 150 leaves 6.
    const double a = preview.gradientOpacity();
    const QRect box = preview.view().geometry();
    printJson(Json{
        {"width", preview.width()},
        {"height", preview.height()},
        {"radius", preview.radius()},
        {"gradientOpacities", Json::array({a, 0.8 * a, a})},
        {"buddy",
         Json{{"height", box.height()}, {"width", box.width()}, {"bottom", preview.height() - box.y() - box.height()}}},
        {"label", json::fromQString(preview.view().accessibleName())}});
    return 0;
}

[[maybe_unused]] const bool wardrobePreviewCommandRegistered =
    registerProbeCommand("wardrobe-preview", &runWardrobePreview, {"--size", "--outfit"}, {"--dark"});

}  // namespace
}  // namespace zivo::probe

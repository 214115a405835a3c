/*
 * Builds one card for each listed state, in order, and picks layout and sign by whether the state
 * is a scene.
 */
#include "app/buddy_stage/views/mascot_gallery.h"

#include "app/buddy_stage/mascot_view_rules.h"

namespace zivo::buddy_stage {

MascotGallery::MascotGallery(const MascotView::Services& services, const Settings& settings, QWidget* parent)
    : GalleryFlow(parent) {
    for (const buddy::MascotState state : settings.states) {
        const QString label = mascotStateLabel(state);
        const bool scene = mascotViewIsScene(state, std::nullopt);
        MascotViewSettings buddy{.state = state, .character = settings.character, .outfit = settings.outfit};
        buddy.layout = scene ? buddy::MascotLayout::scene : buddy::MascotLayout::character;
        if (scene) buddy.signText = settings.signText;
        buddy.semanticLabel = QStringLiteral("Animation: ") + label;
        std::function<void()> tap;
        // Wrapping an empty callback would give the card one that looks set but throws when
        // called. It is copied because the settings are only borrowed for the constructor.
        if (settings.onTap) tap = [onTap = settings.onTap, state] { onTap(state); };
        add(new GalleryCard(services, std::move(buddy), label, settings.size, std::move(tap)));
    }
}

}  // namespace zivo::buddy_stage

/*
 * Builds one card for each feeling in the settings, in their order, all with the same character,
 * outfit and size.
 */
#include "app/buddy_stage/views/mascot_emotion_gallery.h"

#include "app/buddy_stage/mascot_view_rules.h"

namespace zivo::buddy_stage {

MascotEmotionGallery::MascotEmotionGallery(const MascotView::Services& services, const Settings& settings,
                                           QWidget* parent)
    : GalleryFlow(parent) {
    for (const buddy::MascotEmotion emotion : settings.emotions) {
        const QString label = mascotEmotionLabel(emotion);
        MascotViewSettings buddy{.state = buddy::MascotState::idle,
                                 .character = settings.character,
                                 .outfit = settings.outfit,
                                 .height = settings.size,
                                 .emotion = emotion};
        // Only the view's semantic label carries the prefix; the card gets the bare name and an
        // empty callback, so a tap has nothing to call.
        buddy.semanticLabel = QStringLiteral("Feeling: ") + label;
        add(new GalleryCard(services, std::move(buddy), label, settings.size, {}));
    }
}

}  // namespace zivo::buddy_stage

#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/views/gallery_card.h"
#include "app/buddy_stage/views/mascot_view.h"

#include <vector>

namespace zivo::buddy_stage {

// The buddy idling in each feeling, on a card with its name.
class MascotEmotionGallery : public GalleryFlow {
    Q_OBJECT
public:
    struct Settings {
        buddy::MascotCharacter character = buddy::MascotCharacter::girl;
        buddy::Outfit outfit{};
        // Every feeling but calm, in their order, unless given.
        std::vector<buddy::MascotEmotion> emotions{buddy::kAllMascotEmotions.begin() + 1,
                                                   buddy::kAllMascotEmotions.end()};
        double size = 110;
    };

    MascotEmotionGallery(const MascotView::Services& services, const Settings& settings, QWidget* parent = nullptr);
};

}  // namespace zivo::buddy_stage

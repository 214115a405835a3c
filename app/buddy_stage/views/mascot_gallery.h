#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_state.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/views/gallery_card.h"
#include "app/buddy_stage/views/mascot_view.h"

#include <functional>
#include <vector>

namespace zivo::buddy_stage {

// Every animation of the buddy on a card with its name; a tap on a card tells
// which one.
class MascotGallery : public GalleryFlow {
    Q_OBJECT
public:
    struct Settings {
        buddy::MascotCharacter character = buddy::MascotCharacter::girl;
        buddy::Outfit outfit{};
        std::vector<buddy::MascotState> states{};
        double size = 120;
        // What the buddy's sign says in the delivery scenes.
        QString signText = QStringLiteral("Call the care home!");
        std::function<void(buddy::MascotState)> onTap{};
    };

    MascotGallery(const MascotView::Services& services, const Settings& settings, QWidget* parent = nullptr);
};

}  // namespace zivo::buddy_stage

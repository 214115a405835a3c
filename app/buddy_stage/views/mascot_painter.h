#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_emotion.h"
#include "app/buddy/model/mascot_frame.h"
#include "app/buddy/model/mascot_layout.h"
#include "app/buddy/model/outfit.h"
#include "app/buddy_stage/mascot_actor.h"

#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace zivo::buddy_stage {

// How an in-app buddy looks besides his animation.
struct MascotPainterLook {
    buddy::MascotCharacter character = buddy::MascotCharacter::girl;
    buddy::MascotEmotion emotion = buddy::MascotEmotion::none;
    buddy::MascotLayout layout = buddy::MascotLayout::character;
    buddy::Outfit outfit;
    // The sign he holds in a scene (empty: a blank sign); none outside one.
    std::optional<QString> signText;
};

// Draws an actor's frame facing the viewer with the character's renderer,
// keeping one frame whose storage every paint reuses.
class MascotPainter {
public:
    void paint(QPainter& canvas, QSizeF size, const MascotActor& actor, const MascotPainterLook& look);

private:
    buddy::MascotFrame frame_;
};

}  // namespace zivo::buddy_stage

/*
 * Fills the kept frame from the actor and the look, then hands it to the renderer chosen by that
 * same look's character.
 */
#include "app/buddy_stage/views/mascot_painter.h"

#include "app/buddy/sprite/renderer_for_character.h"

namespace zivo::buddy_stage {

void MascotPainter::paint(QPainter& canvas, QSizeF size, const MascotActor& actor, const MascotPainterLook& look) {
    actor.frameInto(frame_, look.character, look.outfit,
                    {.emotion = look.emotion, .facing = 1, .layout = look.layout, .signText = look.signText});
    buddy::rendererForCharacter(look.character).paint(canvas, size, frame_);
}

}  // namespace zivo::buddy_stage

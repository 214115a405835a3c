#include "app/buddy_stage/views/dangle_hand.h"

#include "app/buddy/paint/code_mascot_renderer.h"
#include "app/buddy/paint/renderer_for_character.h"

namespace zivo::buddy_stage {

namespace {
// The code-drawn buddy dangles with both hands together high above his head.
constexpr QPointF kBothHandsUp{0, -128};
// The hand of a buddy drawn from whole-body images, raised by his side.
constexpr QPointF kImageHand{21.8, -51.2};
}  // namespace

QPointF dangleHandFor(buddy::MascotCharacter character, const buddy::MascotRenderer* renderer) {
    if (character == buddy::MascotCharacter::girl) return kBothHandsUp;
    const buddy::MascotRenderer& drawing = renderer ? *renderer : buddy::paint::rendererForCharacter(character);
    if (dynamic_cast<const buddy::paint::CodeMascotRenderer*>(&drawing)) return kBothHandsUp;
    return kImageHand;
}

}  // namespace zivo::buddy_stage

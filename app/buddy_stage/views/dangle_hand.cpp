#include "app/buddy_stage/views/dangle_hand.h"

#include "app/buddy/sprite/image_mascot_renderer.h"
#include "app/buddy/sprite/renderer_for_character.h"

namespace zivo::buddy_stage {

namespace {
// The girl dangles with both hands together high above her head.
constexpr QPointF kBothHandsUp{0, -128};
// The boy's hand raised by his side, when no rig says where it is.
constexpr QPointF kRaisedHand{21.8, -51.2};
}  // namespace

QPointF dangleHandFor(buddy::MascotCharacter character, const buddy::MascotRenderer* renderer) {
    if (character == buddy::MascotCharacter::girl) return kBothHandsUp;
    const buddy::MascotRenderer& drawing = renderer ? *renderer : buddy::rendererForCharacter(character);
    if (dynamic_cast<const buddy::ImageMascotRenderer*>(&drawing)) return buddy::ImageMascotRenderer::dangleHand();
    return kRaisedHand;
}

}  // namespace zivo::buddy_stage

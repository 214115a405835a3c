/*
 * Returns the same shared CodeMascotRenderer instance whichever character is passed in.
 */
#include "app/buddy/paint/renderer_for_character.h"

#include "app/buddy/paint/code_mascot_renderer.h"

namespace zivo::buddy::paint {

MascotRenderer& rendererForCharacter(MascotCharacter) {
    return CodeMascotRenderer::instance();
}

}  // namespace zivo::buddy::paint

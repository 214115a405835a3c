/*
 * Picks one of two shared renderers; the girl leaves the switch, so the last return also covers a
 * value outside the enumeration.
 */
#include "app/buddy/sprite/renderer_for_character.h"

#include "app/buddy/paint/code_mascot_renderer.h"
#include "app/buddy/sprite/image_mascot_renderer.h"

namespace zivo::buddy {

MascotRenderer& rendererForCharacter(MascotCharacter character) {
    switch (character) {
        case MascotCharacter::boy:
            return ImageMascotRenderer::instance();
        case MascotCharacter::girl:
            break;
    }
    return paint::CodeMascotRenderer::instance();
}

}  // namespace zivo::buddy

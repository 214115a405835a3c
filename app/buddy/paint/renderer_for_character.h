#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_renderer.h"

namespace zivo::buddy::paint {

// The shared renderer that draws `character`. Every character is drawn from
// code for now, each in its own look; the boy's image-based renderer takes
// his place here when it exists.
MascotRenderer& rendererForCharacter(MascotCharacter character);

}  // namespace zivo::buddy::paint

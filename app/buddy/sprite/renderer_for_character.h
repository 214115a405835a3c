#pragma once

#include "app/buddy/model/mascot_character.h"
#include "app/buddy/model/mascot_renderer.h"

namespace zivo::buddy {

// The shared renderer that draws `character`: the girl from code, the boy
// from his images (drawn from code too until they load). Each is created on
// first use and lives for the rest of the run.
MascotRenderer& rendererForCharacter(MascotCharacter character);

}  // namespace zivo::buddy

#pragma once

#include "engine/engine.h"

namespace zivo::window {

// Fills the engine's main view with the organic window: the rounded font,
// the bridge on `zivo/window` and the frame around an empty workspace until
// the home window's rooms arrive.
void showOrganicMainView(engine::Engine& engine);

}  // namespace zivo::window

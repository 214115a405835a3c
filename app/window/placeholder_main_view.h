#pragma once

#include "engine/engine.h"

namespace zivo::window {

// Stands in for the main window's content until the window frame and the
// home window land: a plain rounded panel in the engine's main view that
// reports its outline on `zivo/window` (so clicks outside it reach the windows
// beneath), moves the window when dragged, answers windowShown and closes
// without an animation.
void showPlaceholderMainView(engine::Engine& engine);

}  // namespace zivo::window

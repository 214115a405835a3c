#pragma once

#include "engine/engine.h"

namespace zivo::host {

// Stands in for `App` until the real one exists: it fills the main view with
// a plain panel and plays its part in `zivo/window` (it answers windowShown
// and closes without an animation).
void runPlaceholderApp(engine::Engine& engine);

}  // namespace zivo::host

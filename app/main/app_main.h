#pragma once

#include "engine/engine.h"

namespace zivo::main {

// The app's entry on the engine: the main window's view, then the reminder
// runtime with the system's services and the desktop views. A failure to
// start is logged.
void appMain(engine::Engine& engine);

}  // namespace zivo::main

#pragma once

#include "app/main/reminders/app_platform.h"
#include "engine/engine.h"

namespace zivo::main {

// The system's services for the reminder runtime, with the notification
// plug-in the host registered on `engine` and the desktop delivery. Throws
// std::logic_error when there is no such plug-in.
reminders::AppPlatform systemPlatform(engine::Engine& engine);

}  // namespace zivo::main

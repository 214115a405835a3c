#pragma once

#include "app/runtime/reminder_runtime.h"
#include "app/window/organic_main_view.h"
#include "engine/engine.h"

namespace zivo::runtime {

// The home window in the organic window's workspace: the rooms over the
// backend, with the runtime's open reminders. Everything it makes goes with
// the frame.
void showHomeWindow(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime);

}  // namespace zivo::runtime

#pragma once

#include "app/assistant/turn_ports.h"
#include "app/runtime/reminder_runtime.h"
#include "app/window/organic_main_view.h"
#include "engine/engine.h"

namespace zivo::runtime {

// The home window in the organic window's workspace: the rooms over the
// backend, with the runtime's open reminders, started and loaded. Everything
// it makes goes with the frame; `preferences` outlive it.
void showHomeWindow(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime,
                    assistant::Preferences& preferences);

}  // namespace zivo::runtime

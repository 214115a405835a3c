#pragma once

#include "app/assistant/turn_ports.h"
#include "app/main/reminders/reminder_runtime.h"
#include "app/supervision/backend_manager.h"
#include "app/window/organic_main_view.h"
#include "engine/engine.h"

namespace zivo::main {

// The home window in the organic window's workspace: the rooms over the
// backend, with the runtime's open reminders, started and loaded. Everything
// it makes goes with the frame; `preferences` outlive it. The backend
// manager's check is the start-up's first step, and its child backend, if
// any, is told to end with the window.
void showHomeWindow(engine::Engine& engine, window::OrganicMainFrame& frame, reminders::ReminderRuntime& runtime,
                    assistant::Preferences& preferences, std::shared_ptr<supervision::BackendManager> backend);

}  // namespace zivo::main

#pragma once

#include "app/runtime/reminder_runtime.h"
#include "app/supervision/backend_manager.h"
#include "app/window/organic_main_view.h"
#include "engine/engine.h"

namespace zivo::runtime {

// The home window in the organic window's workspace: the rooms over the
// backend, with the runtime's open reminders. Everything it makes goes with
// the frame; the backend manager's check starts with it and its child
// backend, if any, is told to end with it.
void showHomeWindow(engine::Engine& engine, window::OrganicMainFrame& frame, ReminderRuntime& runtime,
                    std::shared_ptr<supervision::BackendManager> backend);

}  // namespace zivo::runtime

#pragma once

#include "app/runtime/app_platform.h"
#include "app/runtime/reminder_runtime.h"
#include "engine/engine.h"

#include <QCoro/QCoroTask>

namespace zivo::runtime {

// Opens the reminder runtime, then runs the desktop shell with a start
// function that makes the speaker and the dictation and starts the runtime.
// Everything it makes belongs to the engine's main view and goes with it.
// Answers the started runtime.
QCoro::Task<ReminderRuntime*> runZivoWithReminders(engine::Engine& engine, AppPlatform platform);

}  // namespace zivo::runtime

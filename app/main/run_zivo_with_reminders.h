#pragma once

#include "app/main/reminders/app_platform.h"
#include "app/main/reminders/reminder_runtime.h"
#include "engine/engine.h"

#include <QCoro/QCoroTask>

namespace zivo::main {

// Opens the reminder runtime, then runs the desktop shell with a start
// function that makes the speaker and the dictation and starts the runtime.
// Everything it makes belongs to the engine's main view and goes with it.
// Answers the started runtime.
QCoro::Task<reminders::ReminderRuntime*> runZivoWithReminders(engine::Engine& engine, reminders::AppPlatform platform);

}  // namespace zivo::main

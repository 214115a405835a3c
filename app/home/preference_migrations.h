#pragma once

#include "app/assistant/turn_ports.h"

#include <QCoro/QCoroTask>

namespace zivo::home {

// Once per installation, before the window starts: users of earlier versions
// get spoken replies switched on (`natural_voice_upgrade`).
QCoro::Task<void> migratePreferences(assistant::Preferences& preferences);

}  // namespace zivo::home

#pragma once

// The screens `screens-probe screen NAME` shows besides the add screen, each
// registered from its own file.

#include "app/tools/probe/probe_command.h"

#include <QString>

#include <optional>

namespace zivo::screens_probe {

using ScreenRunner = int (*)(const zivo::probe::ProbeArgs&);

bool registerScreen(const char* name, ScreenRunner run);
std::optional<ScreenRunner> screenRunner(const QString& name);

}  // namespace zivo::screens_probe

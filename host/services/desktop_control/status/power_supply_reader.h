#pragma once

#include "host/services/desktop_control/rules/status_sentences.h"

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// The first internal battery under `<sysfs>/class/power_supply`, in name
// order: a supply of type Battery whose scope is not Device (a mouse's or a
// headset's battery). None without one.
std::optional<PowerSource> readPowerSource(const QString& sysfsRoot);

}  // namespace zivo::host::desktop_control

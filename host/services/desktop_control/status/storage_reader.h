#pragma once

#include "host/services/desktop_control/rules/status_controls.h"

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// The file system holding `folder`: free bytes an ordinary user may use and
// its size; none when it cannot be read or has no size.
std::optional<StorageReading> readStorage(const QString& folder);

}  // namespace zivo::host::desktop_control

#pragma once

#include "host/services/desktop_control/status/status_readers.h"

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// The first backlight under `<sysfs>/class/backlight`, in name order, with a
// readable value and a range above 0.
std::optional<BacklightDevice> firstBacklight(const QString& sysfsRoot);

// Gives the backlight its value through logind's SetBrightness, which lets
// the user in the session's seat change it without write access to the
// file.
bool setBrightnessThroughLogind(const BacklightDevice& device, long long value);

// Writes the value into the backlight's own `brightness` file (a test tree).
bool setBrightnessInFile(const BacklightDevice& device, long long value);

}  // namespace zivo::host::desktop_control

#pragma once

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// A number text limited to [low, high] and rounded half away from zero. The
// whole text must be a number as strtod reads it in the C locale (sign,
// digits, fraction, exponent), with nothing before or after it; an absent,
// empty, infinite or not-a-number text gives none.
std::optional<long long> clamp(const std::optional<QString>& text, double low, double high);

}  // namespace zivo::host::desktop_control

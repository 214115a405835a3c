#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <optional>

namespace zivo::hostctl {

// A whole text as a finite number; none for anything else.
std::optional<double> numberOf(const QString& text);

// A whole text as JSON; none when it does not parse.
std::optional<Json> jsonOf(const QString& text);

}  // namespace zivo::hostctl

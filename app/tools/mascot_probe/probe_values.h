#pragma once

// Values the mascot probe's sub-commands read from their arguments.

#include <QString>

#include <chrono>
#include <optional>

namespace zivo::probe {

// A finite number written in decimal; nothing for any other text.
std::optional<double> parseNumber(const QString& text);
// A calendar date written YYYY-MM-DD; nothing for any other text.
std::optional<std::chrono::year_month_day> parseDate(const QString& text);

}  // namespace zivo::probe

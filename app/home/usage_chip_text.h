#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <optional>

namespace zivo::home {

// The header's usage chip: today's model usage in one line ("Today $0.03 ·
// 4 AI requests", compact "Today $0.03"), or none when the usage map has no
// day to show.
std::optional<QString> usageChipLabel(const Json& usage, bool compact);

// The chip's tooltip: the estimate for today and all time, mail sorting
// against its cap, and where exact billing is.
QString usageChipDetails(const Json& usage, const std::optional<QString>& model);

// 1000 reads "1,000"; the fraction is dropped.
QString formatCount(double number);
// "$" and 4 decimals below 0.01, else 2.
QString formatCost(double number);

}  // namespace zivo::home

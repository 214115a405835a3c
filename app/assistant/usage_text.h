#pragma once

// The AI usage texts of the home window's header: a short label for the chip
// and the lines of its tooltip, from the `usage` map of the backend's AI
// status (`today` and `total` with `requests`, `input_tokens`,
// `cached_tokens`, `output_tokens`, `web_searches` and `cost`; `priced`;
// `mail_ai` with `today` and `cap`). A missing or unreadable number counts
// as 0.

#include "app/base/json_value.h"

#include <QString>

#include <optional>

namespace zivo::assistant {

// Where the user sees what the model provider actually billed: the last line
// of the tooltip.
inline constexpr const char* kModelUsagePage = "https://platform.openai.com/usage";

// A whole number with thousands separated by commas: 1000 reads "1,000".
QString formatCount(double number);
// Dollars: four decimals below one cent ("$0.0050"), else two ("$0.50").
QString formatCost(double number);

// "Today $0.12 · 3 AI requests", compact "Today $0.12"; tokens instead of the
// cost only when the usage says it is not priced. Nothing without a usage map
// holding `today`.
std::optional<QString> usageLabel(const Json& usage, bool compact);

// The tooltip's lines joined by line feeds.
QString usageDetails(const Json& usage, const std::optional<QString>& model);

}  // namespace zivo::assistant

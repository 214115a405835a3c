#pragma once
// What one report call sends: the input text and the Responses request body.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/memory/items.h"
#include "backend/memory/report_batches.h"

namespace zivo::memory {

inline constexpr const char* kReportModel = "gpt-5-nano";
inline constexpr int kReportOutputTokens = 2000;
inline constexpr std::size_t kMaxEarlierItems = 40;

// The lines the model reads: the day, the earlier items ({n, kind, text}) and
// the batch's lines ({id, time, text}), non-ASCII written as it is.
std::string reportInput(const Batch& batch, const std::vector<StoredItem>& earlier);

// One Responses request: the model, instructions, the input, minimal effort,
// nothing stored, the output limit and the strict "memory_report" schema.
nlohmann::json reportRequestBody(const std::string& input);

}  // namespace zivo::memory

#pragma once
// What one model call for sorting sends, and how its answer is read.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/mail/message/message_record.h"

namespace zivo::mail {

inline constexpr const char* kSortModel = "gpt-5-nano";
inline constexpr std::size_t kSortBatch = 10;

// One line per message: its position, sender, subject and first lines; nothing
// else of a message leaves the machine.
std::string sortInput(const std::vector<const MessageRecord*>& batch);

nlohmann::json sortRequestBody(const std::string& input);

struct SortedItem {
    std::size_t n = 0;
    std::string label;
    std::string reason;   // at most 120 characters
    std::string summary;  // at most 140 characters
    std::optional<std::string> reminder;
};

// The answer's usable items: positions of the batch with a known label. An
// empty output is no items; none when the output is not JSON.
std::optional<std::vector<SortedItem>> readSortAnswer(std::string_view outputText, std::size_t batchSize);

// Messages the model may still sort today.
std::size_t roomLeft(int cap, int usedToday);

}  // namespace zivo::mail

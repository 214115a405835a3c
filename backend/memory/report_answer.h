#pragma once
// Reading the model's answer: each item checked and repaired before merging.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::memory {

inline constexpr std::size_t kQuoteWords = 15;

struct AnsweredItem {
    std::string kind;
    std::string text;  // at most 160 characters
    std::optional<std::string> who;
    std::optional<std::string> due;  // "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM"
    std::string importance;
    std::vector<std::int64_t> sources;  // only ids of the batch's lines
    std::string quote;                  // at most 15 words
    std::optional<std::int64_t> sameAs;
};

// An ISO 8601 date or date-time as a date (exactly 10 characters given) or a
// date-time to the minute; a zone is dropped, never converted. None when
// unreadable.
std::optional<std::string> readDue(std::string_view text);

// One answered item, or none when it is not an object, its kind is unknown or
// its text empty.
std::optional<AnsweredItem> cleanItem(const nlohmann::json& item, const std::set<std::int64_t>& batchIds);

// The answer's items after cleaning; an empty output counts as no items. None
// when the output is not JSON (a failed call).
std::optional<std::vector<AnsweredItem>> readAnswer(std::string_view outputText,
                                                    const std::set<std::int64_t>& batchIds);

}  // namespace zivo::memory

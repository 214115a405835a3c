#pragma once
// Heard utterances: reading a posted one, the duplicate rule, storing and
// listing them.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/store/database.h"

namespace zivo::memory {

inline constexpr std::size_t kMaxSegmentChars = 2000;
inline constexpr double kDuplicateSeconds = 15;

// A posted utterance after its fields were read and repaired.
struct NewSegment {
    std::string text;  // white space collapsed, at most 2000 characters
    double start = 0;  // never later than `end`
    double end = 0;
    std::optional<double> confidence;  // clamped to 0..1
    std::optional<std::string> app;    // at most 80 characters
    std::optional<bool> onDevice;
};

// Reads `text`, `start`, `end`, `confidence`, `app` and `on_device`; a time
// that is no plausible epoch number falls back to `now` (start to the end).
// Throws an unacceptable Refusal "Send the heard text." when `text` is no text.
NewSegment readSegment(const nlohmann::json& body, double now);

// The same text already stored with an end at or after this end minus 15 seconds.
bool isDuplicate(const NewSegment& segment, std::optional<double> latestEndOfSameText);

// {saved true, id} or {saved false, reason off|paused|noise|duplicate}.
nlohmann::json addSegment(store::Database& db, const nlohmann::json& body, double now);

// A stored segment as the app sees it.
struct StoredSegment {
    std::int64_t id = 0;
    std::string day;
    std::string text;
    double start = 0;
    double end = 0;
    std::optional<double> confidence;
    std::optional<std::string> app;
    std::optional<bool> onDevice;

    nlohmann::json toJson() const;
    static StoredSegment fromRow(const store::Statement& row);
};

// The day's segments in start order; with `contains`, only those holding it
// (any case).
std::vector<StoredSegment> segmentsOfDay(store::Database& db, const std::string& day,
                                         const std::optional<std::string>& contains = std::nullopt);

}  // namespace zivo::memory

#pragma once
// The points the report found: their record, listing order and status.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/store/database.h"

namespace zivo::memory {

struct StoredItem {
    std::int64_t id = 0;
    std::string day;
    std::string kind;
    std::string text;
    std::optional<std::string> who;
    std::optional<std::string> due;
    std::string importance;
    std::string quote;
    std::vector<std::int64_t> sources;
    double heard = 0;
    std::string status = "open";

    // As the app sees it: sources as `source_segment_ids`.
    nlohmann::json toJson() const;
    static StoredItem fromRow(const store::Statement& row);
};

// The columns `fromRow` reads, for SELECT lists.
inline constexpr const char* kItemColumns = "id, day, kind, text, who, due, importance, quote, sources, heard, status";

// Sorts by kind (task, decision, date, promise, idea, info, others), then
// importance (high, medium, low, others), then `heard`.
void sortForListing(std::vector<StoredItem>& items);

// The day's items that are not removed, in listing order.
std::vector<StoredItem> itemsOfDay(store::Database& db, const std::string& day);

// Checks the request's `id` and `status` and stores the status; refusals
// "Choose done, removed or open.", "Which point?", "That point is gone.".
void setItemStatus(store::Database& db, const nlohmann::json& id, const nlohmann::json& status, double now);

}  // namespace zivo::memory

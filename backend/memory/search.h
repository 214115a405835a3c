#pragma once
// Finding points and heard lines by the words of a question.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "backend/memory/items.h"
#include "backend/store/database.h"

namespace zivo::memory {

inline constexpr std::size_t kMaxSearchResults = 8;
inline constexpr int kSearchedSegments = 2000;
inline constexpr std::size_t kMaxQueryChars = 200;

// The query's words that are not fillers and longer than one character, or,
// when none is left, all its words.
std::vector<std::string> needles(std::string_view query);

// Whether the lower-case text holds every needle (inside words too).
bool holdsAll(std::string_view text, const std::vector<std::string>& needles);

// Of `newestFirst` (items, newest `heard` first), those whose text, quote and
// who hold every needle; decisions first, then as given; at most 8.
std::vector<StoredItem> matchingItems(const std::vector<StoredItem>& newestFirst,
                                      const std::vector<std::string>& needles);

// {items, segments}. Refuses an empty or overlong query with "Search for what?".
nlohmann::json search(store::Database& db, const nlohmann::json& query);

}  // namespace zivo::memory

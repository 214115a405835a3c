/*
 * Answers a query by plain word matching over stored items and heard lines. search turns the query
 * into needles, then tests them with holdsAll against the items, through matchingItems, and
 * against recent segments. A text matches when it contains all needles, in whatever order.
 */
#include "backend/memory/search.h"

#include <algorithm>

#include "backend/memory/heard_words.h"
#include "backend/memory/segments.h"
#include "backend/shell/failures.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::memory {

std::vector<std::string> needles(std::string_view query) {
    const auto all = words(query);
    std::vector<std::string> kept;
    for (const auto& word : all) {
        if (word.size() > 1 && !isFiller(word)) kept.push_back(word);
    }
    // A query made up of fillers still searches for them rather than for nothing.
    return kept.empty() ? all : kept;
}

bool holdsAll(std::string_view text, const std::vector<std::string>& needles) {
    // Lowers the text but not the needles, so those must arrive in lower case. With no needles the
    // answer is true for any text, which is why search returns early.
    const std::string lowered = text::lower(text);
    return std::all_of(needles.begin(), needles.end(),
                       [&](const std::string& needle) { return lowered.find(needle) != std::string::npos; });
}

std::vector<StoredItem> matchingItems(const std::vector<StoredItem>& newestFirst,
                                      const std::vector<std::string>& needles) {
    std::vector<StoredItem> found;
    for (const auto& item : newestFirst) {
        // The words may be spread over the three fields; the spaces keep a needle from matching
        // across the seam of two.
        if (holdsAll(item.text + " " + item.quote + " " + item.who.value_or(""), needles)) found.push_back(item);
    }
    // Has to run before the cut: a decision in ninth place moves to the front and stays, and the
    // order within both groups is kept.
    std::stable_partition(found.begin(), found.end(), [](const StoredItem& item) { return item.kind == "decision"; });
    if (found.size() > kMaxSearchResults) found.resize(kMaxSearchResults);
    return found;
}

nlohmann::json search(store::Database& db, const nlohmann::json& query) {
    if (!query.is_string() || text::strip(query.get<std::string>()).empty() ||
        text::length(query.get<std::string>()) > kMaxQueryChars) {
        throw shell::Refusal::unacceptable("Search for what?");
    }
    nlohmann::json answer = {{"items", nlohmann::json::array()}, {"segments", nlohmann::json::array()}};
    const auto wanted = needles(query.get<std::string>());
    if (wanted.empty()) return answer;

    std::vector<StoredItem> items;
    auto itemRows = db.prepare(std::string("SELECT ") + kItemColumns +
                               " FROM memory_items WHERE status != 'removed' ORDER BY heard DESC, id DESC");
    while (itemRows.step()) items.push_back(StoredItem::fromRow(itemRows));
    for (const auto& item : matchingItems(items, wanted)) answer["items"].push_back(item.toJson());

    // The limit bounds the rows examined, not the matches, so lines older than the newest 2,000
    // are not found.
    auto segmentRows = db.prepare(
        "SELECT id, day, text, start, end, confidence, app, on_device FROM memory_segments "
        "ORDER BY start DESC, id DESC LIMIT ?1");
    segmentRows.bindAll(kSearchedSegments);
    while (segmentRows.step() && answer["segments"].size() < kMaxSearchResults) {
        StoredSegment segment = StoredSegment::fromRow(segmentRows);
        if (holdsAll(segment.text, wanted)) answer["segments"].push_back(segment.toJson());
    }
    return answer;
}

}  // namespace zivo::memory

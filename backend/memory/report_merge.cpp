/*
 * Folds answered items into the earlier ones. Each answer goes through matchFor, then either
 * update or newItem. The candidate list grows during the loop, so an answer can also match an item
 * added a moment before; `changed` grows with it and keeps the same positions.
 */
#include "backend/memory/report_merge.h"

#include <algorithm>
#include <optional>
#include <set>

#include "backend/memory/heard_words.h"

namespace zivo::memory {
namespace {

int rank(const std::string& importance) {
    if (importance == "high") return 3;
    if (importance == "medium") return 2;
    if (importance == "low") return 1;
    return 0;
}

std::optional<std::size_t> matchFor(const AnsweredItem& item, const std::vector<StoredItem>& candidates,
                                    std::size_t earlierCount) {
    // `same_as` is the position that reportInput printed, so `earlier` must come in the same order
    // for both. It may point at earlier items but not at those added in this merge, and the kind
    // is not compared.
    if (item.sameAs && *item.sameAs >= 0 && static_cast<std::size_t>(*item.sameAs) < earlierCount) {
        return static_cast<std::size_t>(*item.sameAs);
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].kind == item.kind && similar(candidates[i].text, item.text)) return i;
    }
    return std::nullopt;
}

// Day, kind, text and `heard` stay as stored, even when the new sources are older.
void update(StoredItem& stored, const AnsweredItem& item) {
    if (item.due) stored.due = item.due;
    if (item.who) stored.who = item.who;
    if (rank(item.importance) > rank(stored.importance)) stored.importance = item.importance;
    // The set removes repeats and leaves the ids ascending: {7, 3} with {3, 5} becomes {3, 5, 7}.
    std::set<std::int64_t> sources(stored.sources.begin(), stored.sources.end());
    sources.insert(item.sources.begin(), item.sources.end());
    stored.sources.assign(sources.begin(), sources.end());
    if (stored.quote.empty()) stored.quote = item.quote;
}

StoredItem newItem(const AnsweredItem& item, const std::map<std::int64_t, double>& lineStarts, const std::string& day,
                   double now) {
    StoredItem stored;
    stored.day = day;
    stored.kind = item.kind;
    stored.text = item.text;
    stored.who = item.who;
    stored.due = item.due;
    stored.importance = item.importance;
    stored.quote = item.quote;
    stored.sources = item.sources;
    stored.heard = now;
    if (!item.sources.empty()) {
        // Looks at the first listed source, which need not be the earliest; an id absent from
        // `lineStarts` leaves `now`.
        const auto start = lineStarts.find(item.sources.front());
        if (start != lineStarts.end()) stored.heard = start->second;
    }
    return stored;
}

}  // namespace

MergeResult mergeItems(std::vector<StoredItem> earlier, const std::vector<AnsweredItem>& answered,
                       const std::map<std::int64_t, double>& lineStarts, const std::string& day, double now) {
    MergeResult result;
    const std::size_t earlierCount = earlier.size();
    result.candidates = std::move(earlier);
    result.changed.assign(earlierCount, false);
    for (const auto& item : answered) {
        if (const auto match = matchFor(item, result.candidates, earlierCount)) {
            update(result.candidates[*match], item);
            result.changed[*match] = true;
            ++result.updated;
        } else {
            result.candidates.push_back(newItem(item, lineStarts, day, now));
            result.changed.push_back(true);
            ++result.added;
        }
    }
    return result;
}

}  // namespace zivo::memory

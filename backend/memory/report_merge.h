#pragma once
// Folding the answered items into the day's list: a repeat updates the item it
// repeats, anything else is a new item.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backend/memory/items.h"
#include "backend/memory/report_answer.h"

namespace zivo::memory {

struct MergeResult {
    std::vector<StoredItem> candidates;  // the earlier items, then the new ones (id 0), as merged
    std::vector<bool> changed;           // per candidate: updated or new, to be written
    int added = 0;
    int updated = 0;
};

// Merges `answered` in order. The match is the earlier item at `same_as` when
// that is a valid position, else the first candidate of the same kind with a
// similar text. A match takes the new due and who when given, the higher
// importance, the union of sources and the new quote only when it had none. A
// new item is heard at the start of its first source line (`now` without one).
MergeResult mergeItems(std::vector<StoredItem> earlier, const std::vector<AnsweredItem>& answered,
                       const std::map<std::int64_t, double>& lineStarts, const std::string& day, double now);

}  // namespace zivo::memory

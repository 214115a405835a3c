/*
 * Lists the days in order of first appearance, then walks the whole input once per day, filling a
 * batch until the next segment would overflow it.
 */
#include "backend/memory/report_batches.h"

#include <algorithm>

#include "backend/text/utf8.h"

namespace zivo::memory {

std::vector<Batch> makeBatches(const std::vector<PendingSegment>& inStartOrder) {
    std::vector<std::string> days;
    for (const auto& segment : inStartOrder) {
        if (std::find(days.begin(), days.end(), segment.day) == days.end()) days.push_back(segment.day);
    }
    std::vector<Batch> batches;
    for (const auto& day : days) {
        Batch current{day, {}};
        std::size_t chars = 0;
        for (const auto& segment : inStartOrder) {
            if (segment.day != day) continue;
            const std::size_t size = text::length(segment.text);
            // Lengths 7000, 4000 and 2000 give two batches, as 11000 + 2000 passes 12000. The
            // empty check lets a segment above the limit stand alone instead of sending an empty
            // batch ahead of it.
            if (!current.segments.empty() && chars + size > kMaxBatchChars) {
                batches.push_back(std::move(current));
                current = Batch{day, {}};
                chars = 0;
            }
            current.segments.push_back(segment);
            chars += size;
        }
        batches.push_back(std::move(current));
    }
    return batches;
}

}  // namespace zivo::memory

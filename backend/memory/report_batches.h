#pragma once
// Cutting the unreported lines into model calls: by day, then by size.

#include <cstdint>
#include <string>
#include <vector>

namespace zivo::memory {

inline constexpr std::size_t kMaxBatchChars = 12000;

struct PendingSegment {
    std::int64_t id = 0;
    std::string day;
    std::string text;
    double start = 0;
};

struct Batch {
    std::string day;
    std::vector<PendingSegment> segments;
};

// `inStartOrder` grouped by day (days in the order of their first segment),
// each day's run cut into batches whose text stays within 12,000 characters;
// a batch always holds at least one segment.
std::vector<Batch> makeBatches(const std::vector<PendingSegment>& inStartOrder);

}  // namespace zivo::memory

#include "app/base/zone_offset_table.h"

#include <algorithm>

namespace zivo {

ZoneOffsetTable::ZoneOffsetTable(std::int64_t fromUtcSeconds, std::int64_t untilUtcSeconds,
                                 std::chrono::seconds initial, std::vector<Change> changes)
    : from_(fromUtcSeconds),
      until_(std::max(untilUtcSeconds, fromUtcSeconds)),
      initial_(initial),
      changes_(std::move(changes)) {
    const std::int64_t buckets = ((until_ - from_) >> kBucketShift) + 1;
    firstChangeOfBucket_.reserve(std::size_t(buckets));
    std::size_t next = 0;
    for (std::int64_t bucket = 0; bucket < buckets; ++bucket) {
        const std::int64_t start = from_ + (bucket << kBucketShift);
        while (next < changes_.size() && changes_[next].atUtcSeconds < start) {
            ++next;
        }
        firstChangeOfBucket_.push_back(std::uint32_t(next));
    }
}

std::optional<std::chrono::seconds> ZoneOffsetTable::offsetAt(std::int64_t utcSeconds) const {
    if (utcSeconds < from_ || utcSeconds >= until_) {
        return std::nullopt;
    }
    // Every change before the bucket's first lies before the instant, so the
    // last change at or before it is found by walking on from there.
    std::size_t next = firstChangeOfBucket_[std::size_t((utcSeconds - from_) >> kBucketShift)];
    while (next < changes_.size() && changes_[next].atUtcSeconds <= utcSeconds) {
        ++next;
    }
    return next == 0 ? initial_ : changes_[next - 1].offset;
}

}  // namespace zivo

#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace zivo {

// A zone's offsets from UTC over a span of time, kept as its list of changes,
// so that the offset at an instant costs an index look-up and a comparison or
// two instead of a question to the time-zone database. Outside its span it
// answers nothing and the caller asks the database. It never changes once
// built, so any number of threads may read one at once.
class ZoneOffsetTable {
public:
    struct Change {
        std::int64_t atUtcSeconds = 0;  // the first second of the new offset
        std::chrono::seconds offset{0};
    };

    // The span is [fromUtcSeconds, untilUtcSeconds); `initial` is the offset
    // at its start; `changes` lie inside it, in order.
    ZoneOffsetTable(std::int64_t fromUtcSeconds, std::int64_t untilUtcSeconds, std::chrono::seconds initial,
                    std::vector<Change> changes);

    std::optional<std::chrono::seconds> offsetAt(std::int64_t utcSeconds) const;

private:
    // Buckets of 2^22 s (about seven weeks): a zone seldom changes offset
    // more than once in one.
    static constexpr int kBucketShift = 22;

    std::int64_t from_;
    std::int64_t until_;
    std::chrono::seconds initial_;
    std::vector<Change> changes_;
    // For each bucket, the index of the first change at or after its start.
    std::vector<std::uint32_t> firstChangeOfBucket_;
};

}  // namespace zivo

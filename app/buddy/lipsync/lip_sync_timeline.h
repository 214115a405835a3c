#pragma once

#include "app/base/json_value.h"
#include "app/buddy/model/mouth_shape.h"
#include "app/buddy/model/viseme.h"

#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

namespace zivo::buddy {

// One character of a spoken line on the timeline.
struct LipKey {
    double start = 0;  // seconds from the start of the line
    double end = 0;
    Viseme viseme = Viseme::rest;
    double weight = 0;  // how far the mouth opens at the key's centre, 0..1

    friend bool operator==(const LipKey&, const LipKey&) = default;
};

// A spoken line as mouth positions over time. One key per character (UTF-16
// code unit), so a character index is also a key index. Immutable.
class LipSyncTimeline {
public:
    LipSyncTimeline() = default;
    explicit LipSyncTimeline(std::vector<LipKey> keys);

    const std::vector<LipKey>& keys() const { return keys_; }
    // The largest key end; 0 without keys.
    double total() const { return total_; }

    // Characters per second at a speech rate: the system voice's normal rate
    // 0.5 gives 15; clamped to 6..30. A rate that is not a number counts as 0.5.
    static double charsPerSecond(double rate);
    // An estimate from the text alone: each code unit lasts 1/charsPerSecond,
    // ",;:" 0.14 s longer and ".!?" 0.28 s longer.
    static LipSyncTimeline approximate(QStringView text, double rate = 0.5);
    // The timeline of an `alignment` record (characters with their start and
    // end times); none when the record is malformed in any way.
    static std::optional<LipSyncTimeline> fromAlignment(const Json& alignment);

    // The mouth at `t` seconds into the line.
    MouthShape at(double t) const;
    // The start of the key at `index` clamped to the keys; 0 without keys.
    double timeOfChar(qsizetype index) const;

private:
    std::vector<LipKey> keys_;
    double total_ = 0;
};

}  // namespace zivo::buddy

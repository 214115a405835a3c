#pragma once

#include <optional>
#include <span>

namespace zivo::host::voice {

// The microphone level of one captured buffer (its first channel): the RMS
// of every 8th sample, times 10, capped at 1. None for an empty buffer.
std::optional<double> captureLevel(std::span<const float> samples);

// One level through the level tracker: whether it counts as speech against
// the noise floor before it, and the floor after it (it drops to a quieter
// level at once and rises 1 % of the way to a louder one).
struct LevelStep {
    bool speech = false;
    double floor = 0;
};
LevelStep trackLevel(double floor, double level);

}  // namespace zivo::host::voice

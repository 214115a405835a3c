/*
 * Measures how loud a captured buffer is and tells speech from background noise by a floor that
 * the caller carries from step to step.
 */
#include "host/services/voice/rules/input_level.h"

#include <algorithm>
#include <cmath>

namespace zivo::host::voice {

std::optional<double> captureLevel(std::span<const float> samples) {
    if (samples.empty()) return std::nullopt;
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < samples.size(); i += 8) {
        sum += static_cast<double>(samples[i]) * samples[i];
        ++count;
    }
    return std::min(std::sqrt(sum / count) * 10.0, 1.0);
}

LevelStep trackLevel(double floor, double level) {
    LevelStep step;
    // A floor of 0.01 needs a level above 0.08, a floor of 0.05 one above 0.14.
    step.speech = level > std::max(2 * floor + 0.04, 0.08);
    step.floor = level < floor ? level : floor + (level - floor) * 0.01;
    return step;
}

}  // namespace zivo::host::voice

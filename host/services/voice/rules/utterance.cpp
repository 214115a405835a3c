/*
 * Averages the positive confidences only: zeros and negatives enter neither the sum nor the
 * divisor, so {0.5, 0, 1} gives 0.75.
 */
#include "host/services/voice/rules/utterance.h"

namespace zivo::host::voice::ZivoUtterance {

std::optional<double> confidence(const std::vector<float>& values) {
    float sum = 0;
    int count = 0;
    for (const float value : values) {
        if (value > 0) {
            sum += value;
            ++count;
        }
    }
    if (count == 0) return std::nullopt;
    return static_cast<double>(sum) / count;
}

}  // namespace zivo::host::voice::ZivoUtterance

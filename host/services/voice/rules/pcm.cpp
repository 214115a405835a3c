/*
 * Decodes the samples and sums their squares in one pass, then derives the level.
 */
#include "host/services/voice/rules/pcm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zivo::host::voice::ZivoPCM {

Block floats(const QByteArray& bytes) {
    Block block;
    const qsizetype n = bytes.size() / 2;
    // Less than one whole sample leaves level 0 and avoids a division by zero below.
    if (n == 0) return block;
    block.samples.reserve(static_cast<std::size_t>(n));
    float sumOfSquares = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Without the unsigned step a negative char would spread its sign bits into the other
        // byte; 0x00 0x80 must give -32768, which is -1.0.
        const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
        const float sample = static_cast<float>(value) * (1.0f / 32768.0f);
        block.samples.push_back(sample);
        sumOfSquares += sample * sample;
    }
    const float rms = std::sqrt(sumOfSquares / static_cast<float>(n));
    block.level = std::min(static_cast<double>(rms) * 3.0, 1.0);
    return block;
}

}  // namespace zivo::host::voice::ZivoPCM

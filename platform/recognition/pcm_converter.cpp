/*
 * Mixes interleaved frames down to mono and resamples them by linear interpolation. A converter
 * serves one continuous recording, since its position and last mono frame carry over from chunk to
 * chunk.
 */
#include "platform/recognition/pcm_converter.h"

#include <algorithm>
#include <cmath>

namespace zivo::platform {

PcmConverter::PcmConverter(int sampleRate, int channels)
    : step_(double(sampleRate) / kRecognizerSampleRate), channels_(std::max(1, channels)) {}

std::vector<std::int16_t> PcmConverter::convert(const std::int16_t* interleaved, std::size_t frames) {
    // The previous chunk's last frame leads, so interpolation spans the seam.
    std::vector<double> mono;
    mono.reserve(frames + 1);
    if (hasLast_) mono.push_back(last_);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        double sum = 0;
        for (int channel = 0; channel < channels_; ++channel)
            sum += interleaved[frame * size_t(channels_) + size_t(channel)];
        mono.push_back(sum / channels_);
    }
    // The input position of mono[0]: after 480 frames the kept one is number 479.
    const double base = hasLast_ ? double(consumed_) - 1 : double(consumed_);
    std::vector<std::int16_t> out;
    // With a step of 3 and counting from 0, 480 frames give positions 0 to 477, 160 samples;
    // position 480 waits for the next chunk.
    while (!mono.empty() && next_ - base <= double(mono.size() - 1)) {
        const double at = next_ - base;
        const auto index = std::size_t(at);
        const double fraction = at - double(index);
        // Without a right neighbour the position is exactly the last frame, so nothing is lost by
        // taking it as it is.
        const double value =
            index + 1 < mono.size() ? mono[index] * (1 - fraction) + mono[index + 1] * fraction : mono[index];
        out.push_back(std::int16_t(std::clamp(std::lround(value), -32768L, 32767L)));
        next_ += step_;
    }
    consumed_ += frames;
    if (!mono.empty()) {
        last_ = mono.back();
        hasLast_ = true;
    }
    return out;
}

}  // namespace zivo::platform

#include "host/services/voice/rules/chime_tones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo::host::voice {

namespace {

constexpr double kVolume = 0.35;

}  // namespace

std::vector<std::int16_t> chimeTone(bool success, int sampleRate) {
    if (sampleRate <= 0) return {};
    // A pop glides up an octave and dies fast; the buzz is two low detuned
    // tones with their overtones, falling a little and dying slowly.
    const double seconds = success ? 0.12 : 0.35;
    const auto count = static_cast<std::size_t>(std::lround(seconds * sampleRate));
    std::vector<std::int16_t> samples(count);
    double phaseA = 0;
    double phaseB = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double progress = t / seconds;
        double value = 0;
        if (success) {
            const double frequency = 660 * (1 + progress);
            phaseA += 2 * std::numbers::pi * frequency / sampleRate;
            value = std::sin(phaseA) * std::exp(-progress * 6);
        } else {
            phaseA += 2 * std::numbers::pi * 150 * (1 - 0.2 * progress) / sampleRate;
            phaseB += 2 * std::numbers::pi * 157 * (1 - 0.2 * progress) / sampleRate;
            const double a = std::sin(phaseA) + std::sin(3 * phaseA) / 3;
            const double b = std::sin(phaseB) + std::sin(3 * phaseB) / 3;
            value = 0.5 * (a + b) * std::exp(-progress * 3);
        }
        // A 5 ms fade in, so the tone starts without a click.
        value *= std::min(1.0, t / 0.005);
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value * kVolume, -1.0, 1.0) * 32767));
    }
    return samples;
}

}  // namespace zivo::host::voice

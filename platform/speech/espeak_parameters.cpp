/*
 * Clamps the three inputs, interpolates the rate and rounds to integers, holding no state of its
 * own.
 */
#include "platform/speech/espeak_parameters.h"

#include <algorithm>
#include <cmath>

namespace zivo::platform {

namespace {
constexpr int kBasePitch = 50, kMaxPitch = 100;
constexpr double kSlowestWpm = 80, kNormalWpm = 175, kFastestWpm = 450;
constexpr int kFullVolume = 100;
}  // namespace

EspeakParameters espeakParametersFor(double pitch, double rate, double volume) {
    pitch = std::clamp(pitch, 0.5, 2.0);
    rate = std::clamp(rate, 0.0, 1.0);
    volume = std::clamp(volume, 0.0, 1.0);
    // Rate 0.25 gives 80 + 95 * 0.5 = 127.5, rounded to 128; rate 0.75 gives 175 + 275 * 0.5 =
    // 312.5, rounded to 313.
    const double wpm = rate <= 0.5 ? kSlowestWpm + (kNormalWpm - kSlowestWpm) * (rate / 0.5)
                                   : kNormalWpm + (kFastestWpm - kNormalWpm) * ((rate - 0.5) / 0.5);
    return {std::min(kMaxPitch, int(std::lround(kBasePitch * pitch))), int(std::lround(wpm)),
            int(std::lround(kFullVolume * volume))};
}

}  // namespace zivo::platform

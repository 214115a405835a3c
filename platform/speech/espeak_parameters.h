#pragma once

namespace zivo::platform {

// espeak-ng's own units for one utterance.
struct EspeakParameters {
    int pitch = 50;    // 0 to 100, 50 is the voice's own pitch
    int rate = 175;    // words per minute, 80 to 450, 175 is espeak-ng's normal pace
    int volume = 100;  // 0 to 200, 100 is full volume without amplification

    bool operator==(const EspeakParameters&) const = default;
};

// The speaker's units mapped onto espeak-ng's:
// - pitch multiplier p (0.5 to 2) scales espeak-ng's base pitch of 50, so
//   p = 1 keeps the voice's pitch, 0.5 gives 25 and 2 gives 100, the top;
// - rate r (0 to 1, 0.5 normal) is piecewise linear through the three anchors
//   0 -> 80 wpm (espeak-ng's slowest), 0.5 -> 175 wpm (its normal) and
//   1 -> 450 wpm (its fastest), so a normal rate sounds normal;
// - volume v (0 to 1) is v * 100: full volume is espeak-ng's unamplified 100,
//   never the clipping range above it.
// Values outside those ranges are clamped first; results are rounded.
EspeakParameters espeakParametersFor(double pitch, double rate, double volume);

}  // namespace zivo::platform

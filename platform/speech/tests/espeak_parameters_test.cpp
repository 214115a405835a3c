#include "platform/speech/espeak_parameters.h"

#include <gtest/gtest.h>

namespace zivo::platform {
namespace {

struct Case {
    double pitch, rate, volume;
    EspeakParameters expected;
};

TEST(EspeakParameters, MapsTheSpeakersRangesOntoEspeakNgs) {
    const Case cases[] = {
        {1.0, 0.5, 1.0, {50, 175, 100}},   // the voice as it is
        {0.5, 0.0, 0.0, {25, 80, 0}},      // lowest ends
        {2.0, 1.0, 1.0, {100, 450, 100}},  // highest ends
        {1.4, 0.55, 1.0, {70, 203, 100}},  // the buddy's defaults
        {1.45, 0.52, 0.5, {73, 186, 50}},  // the host's speak defaults
        {0.1, 0.25, 0.25, {25, 128, 25}},  // clamped pitch; rate halfway up the slow side
        {3.0, 2.0, 4.0, {100, 450, 100}},  // clamped above, never amplified
    };
    for (const Case& c : cases) {
        EXPECT_EQ(espeakParametersFor(c.pitch, c.rate, c.volume), c.expected)
            << c.pitch << " " << c.rate << " " << c.volume;
    }
}

}  // namespace
}  // namespace zivo::platform

/*
 * Checks the conversion of interleaved 16-bit audio at various rates to 16 kHz mono. A rising ramp
 * goes in, so each interpolated or averaged sample can be worked out by hand, and a last test
 * compares feeding in pieces with feeding at once.
 */
#include "platform/recognition/pcm_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace zivo::platform {
namespace {

// Frame i, channel c holds 10i + 4c. With two channels and 3000 frames the top value is 29994,
// still inside 16 bits.
std::vector<std::int16_t> ramp(std::size_t count, int channels) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) out.push_back(std::int16_t(i * 10 + std::size_t(c) * 4));
    return out;
}

TEST(PcmConverter, DoublesEightKilohertzByInterpolating) {
    PcmConverter converter(8000, 1);
    const auto in = ramp(100, 1);
    const auto out = converter.convert(in.data(), 100);
    // 100 samples have 99 gaps between them, which gives 100 + 99 outputs.
    ASSERT_EQ(out.size(), 199u);  // the last half-step needs the next chunk
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(out[2], 10);
    EXPECT_EQ(out[198], 990);
}

TEST(PcmConverter, AveragesChannelsAndHalvesThirtyTwoKilohertz) {
    PcmConverter converter(32000, 2);
    const auto in = ramp(100, 2);
    const auto out = converter.convert(in.data(), 100);
    ASSERT_EQ(out.size(), 50u);
    // Frame 0 holds 0 and 4, which average to 2. The next output comes from frame 2, holding 20
    // and 24, hence 22.
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 22);
}

TEST(PcmConverter, ChunkByChunkMatchesWhole) {
    // One rate below the target, one equal to it, two that are no whole multiple of it and one
    // that is three times it.
    for (const int rate : {8000, 16000, 22050, 44100, 48000}) {
        const auto in = ramp(3000, 2);
        PcmConverter whole(rate, 2), pieces(rate, 2);
        const auto expected = whole.convert(in.data(), 3000);
        std::vector<std::int16_t> got;
        for (std::size_t at = 0; at < 3000;) {
            // Uneven pieces of 1 to 317 frames (1, 2, 4, 8 and so on at first), so that cuts fall
            // at many positions between output samples. State lost between calls would show as a
            // differing sample.
            const std::size_t count = std::min<std::size_t>(3000 - at, 1 + at % 317);
            const auto part = pieces.convert(in.data() + at * 2, count);
            got.insert(got.end(), part.begin(), part.end());
            at += count;
        }
        EXPECT_EQ(got, expected) << rate;
    }
}

}  // namespace
}  // namespace zivo::platform

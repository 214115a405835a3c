#pragma once

#include <cstddef>
#include <vector>

namespace zivo::platform {

// One captured block of audio as 32-bit floats, each channel's samples in a
// run of its own (channel c at c × frames).
struct AudioBuffer {
    int sampleRate = 0;
    int channels = 0;
    std::size_t frames = 0;
    std::vector<float> samples;

    const float* channel(int c) const { return samples.data() + std::size_t(c) * frames; }
    bool hasFloatData() const { return channels > 0 && samples.size() >= std::size_t(channels) * frames; }
};

}  // namespace zivo::platform

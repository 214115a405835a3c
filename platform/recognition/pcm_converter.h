#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zivo::platform {

// The recogniser's input form.
inline constexpr int kRecognizerSampleRate = 16000;

// Turns interleaved 16-bit audio of any rate and channel count into 16 kHz
// mono, chunk by chunk: channels are averaged and the rate changed by linear
// interpolation that carries on across chunks, so a stream converted in
// pieces matches the same stream converted whole.
class PcmConverter {
public:
    PcmConverter(int sampleRate, int channels);

    std::vector<std::int16_t> convert(const std::int16_t* interleaved, std::size_t frames);

private:
    double step_;  // source frames per output sample
    int channels_;
    double next_ = 0;           // source position of the next output sample
    std::size_t consumed_ = 0;  // source frames seen so far
    bool hasLast_ = false;
    double last_ = 0;  // the previous chunk's last mono frame
};

}  // namespace zivo::platform

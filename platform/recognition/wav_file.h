#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace zivo::platform {

struct PcmAudio {
    std::vector<std::int16_t> samples;  // interleaved
    int sampleRate = 0;
    int channels = 0;
};

// Reads a RIFF WAVE file of 8- or 16-bit PCM (8-bit samples come back as
// 16-bit); throws std::runtime_error with the reason for any other file.
PcmAudio readWavFile(const QString& path);

}  // namespace zivo::platform

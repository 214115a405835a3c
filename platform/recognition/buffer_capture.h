#pragma once

#include "platform/recognition/audio_capture.h"

#include <QObject>

#include <vector>

namespace zivo::platform {

// Recorded 16 kHz mono audio fed to the recogniser in microphone-sized chunks,
// one chunk per turn of the event loop and as fast as the loop turns, then the
// end. For checking the recogniser on a recording.
class BufferCapture final : public AudioCapture {
public:
    static constexpr std::size_t kChunkSamples = 1600;  // 100 ms

    explicit BufferCapture(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}

    bool available() const override { return true; }
    void start(Chunk onChunk, Ended onEnded) override;
    void stop() override;

private:
    void next();

    QObject context_;
    std::vector<std::int16_t> samples_;
    std::size_t position_ = 0;
    int run_ = 0;  // a stopped run's queued chunks carry an older number
    Chunk onChunk_;
    Ended onEnded_;
};

}  // namespace zivo::platform

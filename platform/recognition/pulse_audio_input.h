#pragma once

#include "platform/pulse/pulse_stream.h"
#include "platform/recognition/audio_input.h"
#include "platform/recognition/voice_processing.h"

#include <QObject>

#include <memory>
#include <mutex>
#include <vector>

namespace zivo::platform {

// The listening microphone straight from the sound server: the default
// source (the echo canceller's while it is active) as 48 kHz mono floats in
// buffers of the tap's size, on libpulse's thread. The server converts
// whatever the device gives, and moves the recording when the user picks
// another default. Losing the server is a configuration change; every start
// connects afresh, so a restarted server is found by the next one.
class PulseAudioInput final : public AudioInput {
public:
    static constexpr int kSampleRate = 48000;

    explicit PulseAudioInput(VoiceProcessing* processing = nullptr);
    ~PulseAudioInput() override;
    PulseAudioInput(const PulseAudioInput&) = delete;
    PulseAudioInput& operator=(const PulseAudioInput&) = delete;

    AudioInputFormat format() override { return {kSampleRate, 1}; }
    bool voiceProcessing() const override { return processing_ && processing_->active(); }
    std::optional<QString> setVoiceProcessing(bool on) override;
    void installTap(int frames, Tap tap) override;
    void removeTap() override;
    std::optional<QString> start() override;
    void stop() override;
    void reset() override {}
    bool running() const override { return stream_ != nullptr; }
    void onConfigurationChange(std::function<void()> changed) override;

private:
    // The stream's thread: recorded bytes cut into the tap's buffers.
    void received(const char* data, std::size_t bytes);

    VoiceProcessing* processing_;
    QObject context_;
    std::unique_ptr<PulseStream> stream_;
    int run_ = 0;  // a failure of a stopped stream carries an older number
    std::mutex tapLock_;
    Tap tap_;
    int tapFrames_ = 1024;
    std::vector<float> pending_;  // samples short of a whole buffer, on the stream's thread
    std::function<void()> changed_;
};

}  // namespace zivo::platform

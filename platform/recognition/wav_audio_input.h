#pragma once

#include "platform/recognition/audio_input.h"
#include "platform/timers/one_shot_timer.h"
#include "platform/timers/repeating_timer.h"

#include <QString>

#include <memory>

namespace zivo::platform {

// A recording in the microphone's place: a WAV file's frames played in tap
// buffers at the pace of its sample rate on a timer source (so on a fake
// clock in tests), then a silent room for as long as capture runs. A file
// that cannot be read is an input without a format, as a missing microphone.
class WavAudioInput final : public AudioInput {
public:
    WavAudioInput(const QString& path, TimerSource& timers);
    ~WavAudioInput() override;

    AudioInputFormat format() override { return format_; }
    bool voiceProcessing() const override { return false; }
    std::optional<QString> setVoiceProcessing(bool on) override;
    void installTap(int frames, Tap tap) override;
    void removeTap() override;
    std::optional<QString> start() override;
    void stop() override;
    void reset() override {}
    bool running() const override { return bool(ticks_); }
    void onConfigurationChange(std::function<void()>) override {}

    // Whether every frame of the file has been played.
    bool played() const { return position_ >= totalFrames(); }
    // Seconds of the file.
    double seconds() const;

private:
    void next();
    std::size_t totalFrames() const;

    TimerSource& timers_;
    AudioInputFormat format_;
    std::vector<float> planar_;  // channel c at c × totalFrames()
    std::size_t position_ = 0;
    int frames_ = 1024;
    Tap tap_;
    std::unique_ptr<RepeatingTimer> ticks_;
};

}  // namespace zivo::platform

#pragma once

#include "platform/recognition/audio_input.h"

#include <QStringList>

#include <cmath>
#include <optional>
#include <vector>

namespace zivo::platform {

// A microphone in memory: the test sets its format and start failures and
// pushes buffers through the tap on its own thread. Each call is journalled.
class FakeAudioInput final : public AudioInput {
public:
    AudioInputFormat inputFormat{48000, 1};
    bool processing = false;
    bool canProcess = false;                     // voice processing can be switched on
    std::vector<std::optional<QString>> starts;  // answers of the coming starts (then success)
    QStringList journal;

    AudioInputFormat format() override { return inputFormat; }
    bool voiceProcessing() const override { return processing; }
    std::optional<QString> setVoiceProcessing(bool on) override {
        if (on && !canProcess) return QStringLiteral("this input has no echo cancellation");
        processing = on;
        return std::nullopt;
    }
    void installTap(int frames, Tap tap) override {
        tapFrames = frames;
        tap_ = std::move(tap);
        journal << QStringLiteral("tap");
    }
    void removeTap() override {
        tap_ = nullptr;
        journal << QStringLiteral("untap");
    }
    std::optional<QString> start() override {
        std::optional<QString> answer;
        if (!starts.empty()) {
            answer = starts.front();
            starts.erase(starts.begin());
        }
        running_ = !answer;
        journal << (answer ? QStringLiteral("start failed") : QStringLiteral("start"));
        return answer;
    }
    void stop() override {
        if (running_) journal << QStringLiteral("stop");
        running_ = false;
    }
    void reset() override { journal << QStringLiteral("reset"); }
    bool running() const override { return running_; }
    void onConfigurationChange(std::function<void()> changed) override { changed_ = std::move(changed); }

    // The device changed under the loop.
    void changeConfiguration() {
        if (changed_) changed_();
    }
    bool tapped() const { return bool(tap_); }

    // One tap buffer of the input's format, every channel at `amplitude` (a
    // square wave, so its level is amplitude × 10); a channel of its own for
    // channel c when `channelAmplitudes` is given.
    void push(float amplitude, std::vector<float> channelAmplitudes = {}) {
        if (!tap_ || !running_) return;
        AudioBuffer buffer;
        buffer.sampleRate = inputFormat.sampleRate;
        buffer.channels = inputFormat.channels;
        buffer.frames = std::size_t(tapFrames);
        buffer.samples.resize(std::size_t(buffer.channels) * buffer.frames);
        for (int c = 0; c < buffer.channels; ++c) {
            const float a = c < int(channelAmplitudes.size()) ? channelAmplitudes[std::size_t(c)] : amplitude;
            for (std::size_t i = 0; i < buffer.frames; ++i)
                buffer.samples[std::size_t(c) * buffer.frames + i] = (i % 2 ? -a : a);
        }
        tap_(buffer);
    }
    void pushBuffer(const AudioBuffer& buffer) {
        if (tap_ && running_) tap_(buffer);
    }

    int tapFrames = 0;

private:
    Tap tap_;
    bool running_ = false;
    std::function<void()> changed_;
};

}  // namespace zivo::platform

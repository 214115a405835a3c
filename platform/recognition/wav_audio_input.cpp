/*
 * Decodes a whole WAV file into planar floats when constructed, then plays it out block by block
 * on a repeating timer. start() creates the timer, each tick runs next(), which copies one block
 * from position_ on and passes it to the tap, and stop() destroys the timer. installTap() belongs
 * before start(), since the timer's interval is computed there from the tap's frame count.
 * position_ is kept across stop() and start(), so a restart goes on where playback was.
 */
#include "platform/recognition/wav_audio_input.h"

#include "platform/recognition/wav_file.h"

#include <chrono>
#include <stdexcept>

namespace zivo::platform {

WavAudioInput::WavAudioInput(const QString& path, TimerSource& timers) : timers_(timers) {
    try {
        const PcmAudio audio = readWavFile(path);
        if (audio.sampleRate <= 0 || audio.channels <= 0) return;
        format_ = {audio.sampleRate, audio.channels};
        // The integer division drops an incomplete last frame: 7 stereo samples make 3 frames.
        const std::size_t frames = audio.samples.size() / std::size_t(audio.channels);
        planar_.resize(frames * std::size_t(audio.channels));
        // Interleaved to planar: with 2 channels and 100 frames, sample 7 (frame 3, channel 1)
        // lands at index 103.
        for (std::size_t i = 0; i < frames; ++i)
            for (int c = 0; c < audio.channels; ++c)
                planar_[std::size_t(c) * frames + i] =
                    float(audio.samples[i * std::size_t(audio.channels) + std::size_t(c)]) / 32768.0f;
    } catch (const std::runtime_error&) {
        format_ = {};
    }
}

WavAudioInput::~WavAudioInput() = default;

std::size_t WavAudioInput::totalFrames() const {
    return format_.channels > 0 ? planar_.size() / std::size_t(format_.channels) : 0;
}

double WavAudioInput::seconds() const {
    return format_.sampleRate > 0 ? double(totalFrames()) / format_.sampleRate : 0;
}

std::optional<QString> WavAudioInput::setVoiceProcessing(bool on) {
    if (on) return QStringLiteral("a recording has no echo cancellation");
    return std::nullopt;
}

void WavAudioInput::installTap(int frames, Tap tap) {
    frames_ = frames;
    tap_ = std::move(tap);
}

void WavAudioInput::removeTap() {
    tap_ = nullptr;
}

std::optional<QString> WavAudioInput::start() {
    if (format_.sampleRate <= 0) return QStringLiteral("the recording cannot be read");
    // 1024 frames at 16000 Hz give a tick every 64000 µs.
    const auto interval = std::chrono::microseconds(std::int64_t(1e6 * frames_ / format_.sampleRate));
    ticks_ = std::make_unique<RepeatingTimer>(timers_, interval, [this] { next(); });
    return std::nullopt;
}

void WavAudioInput::stop() {
    ticks_.reset();
}

void WavAudioInput::next() {
    if (!tap_) return;
    const std::size_t total = totalFrames();
    AudioBuffer buffer;
    buffer.sampleRate = format_.sampleRate;
    buffer.channels = format_.channels;
    buffer.frames = std::size_t(frames_);
    // Filled with silence first, so the last partial block and those after the end still have full
    // size.
    buffer.samples.assign(std::size_t(format_.channels) * buffer.frames, 0.0f);
    const std::size_t count = position_ < total ? std::min(buffer.frames, total - position_) : 0;
    for (int c = 0; c < format_.channels; ++c) {
        const float* from = planar_.data() + std::size_t(c) * total + position_;
        std::copy(from, from + count, buffer.samples.begin() + std::ptrdiff_t(std::size_t(c) * buffer.frames));
    }
    position_ += count;
    tap_(buffer);
}

}  // namespace zivo::platform

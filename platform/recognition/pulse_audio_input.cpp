/*
 * Records from the sound server and cuts the bytes into buffers of the size the tap asked for.
 * start opens a new stream, whose thread runs received; tapLock_ guards the tap and its size,
 * which that thread shares with the callers. Losing the stream is reported through context_'s
 * event loop, and run_ tells a current report from a stale one.
 */
#include "platform/recognition/pulse_audio_input.h"

#include <QMetaObject>

#include <cstring>

namespace zivo::platform {

PulseAudioInput::PulseAudioInput(VoiceProcessing* processing) : processing_(processing) {}

PulseAudioInput::~PulseAudioInput() {
    stop();
}

std::optional<QString> PulseAudioInput::setVoiceProcessing(bool on) {
    if (processing_) return processing_->setWanted(on);
    if (on) return QStringLiteral("this microphone offers no echo cancellation");
    return std::nullopt;
}

void PulseAudioInput::installTap(int frames, Tap tap) {
    const std::lock_guard lock(tapLock_);
    tapFrames_ = frames;
    tap_ = std::move(tap);
}

// received holds the same lock while it runs the tap, so no tap call is under way once this
// returns. For that reason the tap itself must not install or remove a tap: the lock is not
// recursive.
void PulseAudioInput::removeTap() {
    const std::lock_guard lock(tapLock_);
    tap_ = nullptr;
}

void PulseAudioInput::onConfigurationChange(std::function<void()> changed) {
    changed_ = std::move(changed);
}

std::optional<QString> PulseAudioInput::start() {
    stop();
    pending_.clear();
    PulseStream::Options options;
    options.direction = PulseStream::Direction::record;
    options.sampleRate = kSampleRate;
    options.channels = 1;
    if (voiceProcessing()) options.device = processing_->source();
    {
        const std::lock_guard lock(tapLock_);
        // Four bytes a frame in mono: the default 1024 frames ask for 4096 bytes. A tap size set
        // later changes the cutting in received, not this request.
        options.bufferBytes = std::uint32_t(tapFrames_) * sizeof(float);
    }
    auto stream = std::make_unique<PulseStream>();
    const int run = ++run_;
    const std::optional<QString> error = stream->open(
        options, [this](const char* data, std::size_t bytes) { received(data, bytes); },
        [this, run] {
            QMetaObject::invokeMethod(
                &context_,
                [this, run] {
                    // stop raises run_, so a report queued by run 2 is ignored once run_ is 3. A
                    // stream that failed to open was never stored, and start returns its error
                    // instead.
                    if (run == run_ && stream_ && changed_) changed_();
                },
                Qt::QueuedConnection);
        });
    if (error) return error;
    stream_ = std::move(stream);
    return std::nullopt;
}

void PulseAudioInput::stop() {
    ++run_;
    stream_.reset();
}

void PulseAudioInput::received(const char* data, std::size_t bytes) {
    const std::size_t count = bytes / sizeof(float);
    const std::size_t at = pending_.size();
    pending_.resize(at + count);
    std::memcpy(pending_.data() + at, data, count * sizeof(float));
    const std::lock_guard lock(tapLock_);
    const auto frames = std::size_t(tapFrames_);
    std::size_t used = 0;
    // With 1024 frames a buffer, 700 samples kept and 1500 new ones give two buffers and leave 152
    // for the next call. A size of zero would never end the loop, hence the first test.
    while (frames > 0 && pending_.size() - used >= frames) {
        AudioBuffer buffer;
        buffer.sampleRate = kSampleRate;
        buffer.channels = 1;
        buffer.frames = frames;
        buffer.samples.assign(pending_.begin() + std::ptrdiff_t(used),
                              pending_.begin() + std::ptrdiff_t(used + frames));
        used += frames;
        // Buffers are used up even without a tap, so old audio does not pile up for the next one.
        if (tap_) tap_(buffer);
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
}

}  // namespace zivo::platform

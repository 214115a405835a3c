/*
 * Plays a 16-bit buffer by converting it to float blocks and queuing them all on its output at
 * once. The callback of each block reports progress, and the last one ends the run through
 * finish(). stop() raises the run number, which makes a refusal still waiting in the event queue
 * harmless to a later buffer.
 */
#include "platform/speech/pulse_pcm_player.h"

#include <QMetaObject>

#include <algorithm>

namespace zivo::platform {

namespace {
constexpr int kBlocksPerSecond = 20;
}

PulsePcmPlayer::~PulsePcmPlayer() {
    stop();
}

void PulsePcmPlayer::play(std::vector<std::int16_t> samples, int sampleRate, Played played, Done done) {
    stop();
    played_ = std::move(played);
    done_ = std::move(done);
    // An empty buffer opens no output and ends without an error. A rate of zero or less is refused
    // by start(), so the division by it below is not reached.
    if (samples.empty() || !output_.start(sampleRate)) {
        const std::optional<QString> refusal =
            samples.empty() ? std::nullopt : std::optional<QString>(QStringLiteral("no audio output"));
        // Always later, like every other answer of a player.
        QMetaObject::invokeMethod(
            &context_,
            [this, run = run_, refusal] {
                if (run == run_) finish(refusal);
            },
            Qt::QueuedConnection);
        return;
    }
    const std::size_t block = std::size_t(std::max(sampleRate / kBlocksPerSecond, 1));
    for (std::size_t at = 0; at < samples.size(); at += block) {
        const std::size_t end = std::min(samples.size(), at + block);
        std::vector<float> floats(end - at);
        // Dividing by 32768 maps -32768 to exactly -1.0 and keeps 32767 just below 1.0.
        std::transform(samples.begin() + std::ptrdiff_t(at), samples.begin() + std::ptrdiff_t(end), floats.begin(),
                       [](std::int16_t sample) { return float(sample) / 32768.0f; });
        // Counted from the start of the buffer, not of the block, and rounded down: 1102 samples
        // at 22050 Hz give 49 ms.
        const auto heard = std::chrono::milliseconds(std::int64_t(end) * 1000 / sampleRate);
        const bool last = end == samples.size();
        output_.schedule(std::move(floats), [this, heard, last] {
            if (played_) played_(heard);
            if (last) finish(std::nullopt);
        });
    }
}

void PulsePcmPlayer::finish(std::optional<QString> error) {
    // Taken out first because stop() clears it, and called last because it may start another
    // buffer.
    auto done = std::move(done_);
    stop();
    if (done) done(std::move(error));
}

void PulsePcmPlayer::stop() {
    ++run_;
    played_ = nullptr;
    done_ = nullptr;
    output_.stop();
}

}  // namespace zivo::platform

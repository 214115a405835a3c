/*
 * Decodes an MP3 in full, cuts the samples into blocks and queues them on an output that the
 * factory makes for this file. The loudness of a block is measured as it is queued, and the
 * output's callbacks advance one counter that both selects the current loudness and detects the
 * end. A decode error is held back until the last block has been heard.
 */
#include "platform/speech/mp3_file_player.h"

#include "platform/speech/mp3_decoder.h"

#include <algorithm>
#include <cmath>

namespace zivo::platform {

namespace {

constexpr double kSilenceDb = -160;

// A constant 0.5 has an rms of 0.5, about -6 dB. Pure silence would need the logarithm of zero, so
// it takes the floor instead.
double powerDb(const float* samples, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / double(std::max<std::size_t>(count, 1)));
    return rms > 0 ? std::max(20 * std::log10(rms), kSilenceDb) : kSilenceDb;
}

}  // namespace

Mp3FilePlayer::Mp3FilePlayer(OutputFactory outputs) : outputs_(std::move(outputs)) {}

Mp3FilePlayer::~Mp3FilePlayer() {
    stop();
}

bool Mp3FilePlayer::play(const QByteArray& data, Handlers handlers) {
    stop();
    DecodedAudio audio = decodeMp3(data);
    if (audio.samples.empty()) return false;
    auto output = outputs_();
    if (!output || !output->start(audio.sampleRate)) return false;
    output_ = std::move(output);
    handlers_ = std::move(handlers);
    brokeOff_ = audio.error;
    // At 44100 Hz a block is 2205 samples; the minimum of 1 keeps the loop below advancing.
    const std::size_t block = std::size_t(std::max(audio.sampleRate / 20, 1));
    for (std::size_t at = 0; at < audio.samples.size(); at += block) {
        const std::size_t count = std::min(block, audio.samples.size() - at);
        powers_.push_back(powerDb(audio.samples.data() + at, count));
        output_->schedule(std::vector<float>(audio.samples.begin() + std::ptrdiff_t(at),
                                             audio.samples.begin() + std::ptrdiff_t(at + count)),
                          [this] { heard(); });
    }
    return true;
}

void Mp3FilePlayer::heard() {
    if (++heardBlocks_ < powers_.size()) return;
    // Taken out before stop() clears them, and called last because a handler may start the next
    // file.
    const Handlers handlers = std::move(handlers_);
    const std::optional<QString> brokeOff = brokeOff_;
    stop();
    if (brokeOff) {
        if (handlers.decodeError) handlers.decodeError(*brokeOff);
    } else if (handlers.finished) {
        handlers.finished();
    }
}

void Mp3FilePlayer::stop() {
    // Kept until the next file: this may run inside the output's own callback.
    if (output_) output_->stop();
    // A repeated stop() finds output_ empty and must not overwrite retired_ with null, which would
    // destroy the output kept there.
    if (output_) retired_ = std::move(output_);
    handlers_ = {};
    brokeOff_.reset();
    powers_.clear();
    heardBlocks_ = 0;
}

std::optional<double> Mp3FilePlayer::averagePower() const {
    if (!output_ || heardBlocks_ >= powers_.size()) return std::nullopt;
    return powers_[heardBlocks_];
}

}  // namespace zivo::platform

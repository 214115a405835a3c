/*
 * Turns an HTTP reply into sound as it arrives: start() posts the request, answered() keeps the
 * status and rate, received() gathers bytes and passes even-sized blocks to the output, and
 * blockHeard() counts them back. The reply ends well only when the response is over and as many
 * blocks were heard as scheduled, whichever comes last. done_ latches the ending, so chunks and
 * heard blocks that come later are ignored.
 */
#include "host/services/voice/reply/zivo_reply_stream.h"

#include "host/services/voice/reply/backend_error.h"
#include "host/services/voice/rules/pcm.h"

#include <cmath>

namespace zivo::host {

namespace {

// That is 1200 two-byte samples. The thresholds are in bytes, so a reply announced at 48000 Hz
// starts after 25 ms.
constexpr qsizetype kFirstBlockBytes = 2400;  // 50 ms at 24000 Hz
constexpr qsizetype kLaterBlockBytes = 4800;  // 100 ms
const QByteArray kSampleRateHeader = QByteArrayLiteral("x-zivo-sample-rate");

}  // namespace

std::optional<double> announcedSampleRate(const QByteArray& header) {
    if (header.isEmpty() || header.trimmed().size() != header.size()) return std::nullopt;
    bool ok = false;
    const double rate = header.toDouble(&ok);
    if (!ok || !std::isfinite(rate) || rate <= 0) return std::nullopt;
    return rate;
}

ZivoReplyStream::ZivoReplyStream(platform::HttpClient& http, platform::HttpRequest request,
                                 std::unique_ptr<platform::PcmOutput> output, const platform::Clock& clock)
    : http_(http),
      request_(std::move(request)),
      output_(std::move(output)),
      clock_(clock),
      requestedAt_(clock.uptime()),
      self_(std::make_shared<ZivoReplyStream*>(this)) {}

ZivoReplyStream::~ZivoReplyStream() {
    cancel();
}

void ZivoReplyStream::start() {
    if (exchange_ || done_) return;
    exchange_ = http_.post(
        request_, {[this](int status, const QMap<QByteArray, QByteArray>& headers) { answered(status, headers); },
                   [this](const QByteArray& chunk) { received(chunk); },
                   [this](std::optional<QString> error) { completed(error); }});
}

void ZivoReplyStream::answered(int status, const QMap<QByteArray, QByteArray>& headers) {
    statusCode_ = status;
    if (status != 200) return;
    // A missing or refused rate leaves sampleRate_ at 24000.
    const std::optional<double> rate = announcedSampleRate(headers.value(kSampleRateHeader));
    // Only a whole number of samples a second can be played.
    if (rate && *rate == std::floor(*rate) && *rate <= 384000) sampleRate_ = int(*rate);
}

void ZivoReplyStream::received(const QByteArray& chunk) {
    if (done_) return;
    if (statusCode_ != 200) {
        errorBody_.append(chunk);
        return;
    }
    if (!firstByteAt_) firstByteAt_ = clock_.uptime();
    carry_.append(chunk);
    // A sample is two bytes and a chunk may split one: of 2401 bytes, 2400 go out and the last
    // waits in carry_.
    const qsizetype whole = carry_.size() & ~qsizetype(1);
    if (whole < (started_ ? kLaterBlockBytes : kFirstBlockBytes)) return;
    const QByteArray block = carry_.left(whole);
    carry_.remove(0, whole);
    scheduleBlock(block);
}

void ZivoReplyStream::completed(const std::optional<QString>& transportError) {
    exchange_.reset();
    if (done_) return;
    if (statusCode_ != 200) {
        // Status 0, when no answer came, also lands here. The backend's own sentence wins over the
        // general one; a failure with neither leaves the reason unset.
        std::optional<QString> sentence = backendErrorSentence(errorBody_);
        if (!sentence && transportError) sentence = QStringLiteral("Could not reach Zivo's backend.");
        finish(false, sentence, statusCode_ == 404);
        return;
    }
    // A drop after the answer began is not an error: what arrived plays out.
    if (carry_.size() >= 2) {
        const QByteArray block = carry_.left(carry_.size() & ~qsizetype(1));
        scheduleBlock(block);
        if (done_) return;
    }
    carry_.clear();
    ended_ = true;
    if (scheduled_ == 0) {
        finish(false, QStringLiteral("ElevenLabs did not return playable audio."), false);
    } else if (played_ >= scheduled_) {
        // All blocks may have been heard before the response ended, and then no blockHeard() is
        // left to finish the reply.
        finish(true, std::nullopt, false);
    }
}

void ZivoReplyStream::scheduleBlock(const QByteArray& bytes) {
    voice::ZivoPCM::Block block = voice::ZivoPCM::floats(bytes);
    if (block.samples.empty()) return;
    // The output opens with the first block, when the rate from the headers is known.
    if (!started_ && !output_->start(sampleRate_)) {
        finish(false, QStringLiteral("Could not play ElevenLabs audio"), false);
        return;
    }
    levels_.push_back(block.level);
    ++scheduled_;
    std::weak_ptr<ZivoReplyStream*> weak = self_;
    output_->schedule(std::move(block.samples), [weak] {
        if (const auto self = weak.lock()) (*self)->blockHeard();
    });
    if (!started_) {
        started_ = true;
        playingAt_ = clock_.uptime();
        if (onStart) onStart();
    }
}

void ZivoReplyStream::blockHeard() {
    if (done_) return;
    ++played_;
    if (ended_ && played_ >= scheduled_) finish(true, std::nullopt, false);
}

// Sets done_ before calling out, so a second ending is ignored. The callback is moved to a local
// first, so it survives if the owner destroys this stream inside it.
void ZivoReplyStream::finish(bool completed, std::optional<QString> sentence, bool unsupported) {
    if (done_) return;
    done_ = true;
    silence();
    // The owner may drop this stream from here on.
    if (auto callback = std::move(onFinish)) callback(completed, std::move(sentence), unsupported);
}

void ZivoReplyStream::cancel() {
    // A failed output start sets done_ while the download may still run, so an open exchange is
    // cancelled even then.
    if (done_ && !exchange_) return;
    done_ = true;
    if (exchange_) {
        exchange_->cancel();
        exchange_.reset();
    }
    silence();
}

void ZivoReplyStream::silence() {
    if (started_) output_->stop();
}

std::optional<double> ZivoReplyStream::level() const {
    // played_ is also the index of the block now sounding: with 2 of 3 heard, levels_[2]. It
    // equals the size when playback has caught up with the download.
    if (!started_ || done_ || played_ >= int(levels_.size())) return std::nullopt;
    return levels_[std::size_t(played_)];
}

}  // namespace zivo::host

/*
 * Streams float samples to the sound server and works out from its playback position which blocks
 * have been heard. Scheduled samples join one byte queue, and each block remembers the running
 * total at its end. A timer and schedule() both drive pump(), which first moves queued bytes into
 * the stream and then compares the played position with those totals. start() must succeed before
 * anything can be scheduled.
 */
#include "platform/speech/pulse_pcm_output.h"

namespace zivo::platform {

namespace {
constexpr int kPollMs = 5;
constexpr std::int64_t kBytesPerSample = sizeof(float);
// What the server keeps queued: short, so stopping silences the reply at once.
constexpr int kQueuedMs = 100;
}  // namespace

PulsePcmOutput::PulsePcmOutput(QByteArray device) : deviceId_(std::move(device)) {
    poll_.setInterval(kPollMs);
    poll_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll_, &QTimer::timeout, &context_, [this] { pump(); });
}

PulsePcmOutput::~PulsePcmOutput() {
    stop();
}

bool PulsePcmOutput::start(int sampleRate) {
    stop();
    if (sampleRate <= 0) return false;
    PulseStream::Options options;
    options.direction = PulseStream::Direction::playback;
    options.sampleRate = sampleRate;
    options.channels = 1;
    // Widened to 64 bits before multiplying. At 24000 Hz, 100 ms is 2400 samples or 9600 bytes.
    options.bufferBytes = std::uint32_t(std::int64_t(sampleRate) * kQueuedMs / 1000 * kBytesPerSample);
    options.device = deviceId_;
    auto stream = std::make_unique<PulseStream>();
    // Failures are read by the pump, on the event loop.
    std::optional<QString> error = stream->open(options, {}, {});
    // A named device that cannot be opened is given up for the default output; only a second
    // failure makes start() fail.
    if (error && !deviceId_.isEmpty()) {
        options.device.clear();
        error = stream->open(options, {}, {});
    }
    if (error) return false;
    stream_ = std::move(stream);
    sampleRate_ = sampleRate;
    poll_.start();
    return true;
}

void PulsePcmOutput::schedule(std::vector<float> samples, Heard heard) {
    // Without a running stream the block is dropped and its callback is never called.
    if (!stream_) return;
    const auto bytes = static_cast<qsizetype>(samples.size() * sizeof(float));
    pending_.append(reinterpret_cast<const char*>(samples.data()), bytes);
    scheduledBytes_ += bytes;
    blocks_.push_back({scheduledBytes_, std::move(heard)});
    pump();
}

void PulsePcmOutput::pump() {
    if (!stream_) return;
    // Starts from everything counting as played, which stands when the stream failed or ran dry,
    // so waiting callbacks still come.
    std::int64_t played = scheduledBytes_;
    if (!stream_->failed()) {
        if (!pending_.isEmpty()) {
            const auto bytes = std::min<std::size_t>(std::size_t(pending_.size()), stream_->writable());
            if (bytes > 0) {
                stream_->write(pending_.constData(), bytes);
                pending_.remove(0, qsizetype(bytes));
                // The server waits for a full queue before it starts; a short
                // reply or its tail would never fill it.
                if (pending_.isEmpty()) stream_->trigger();
            }
        }
        // Running dry means the end only when nothing is left to hand over. Otherwise the position
        // decides: 50000 microseconds at 24000 Hz are 1200 samples, or 4800 bytes.
        if (!pending_.isEmpty() || !stream_->ranDry())
            played = stream_->playedMicroseconds() * sampleRate_ / 1000000 * kBytesPerSample;
    }
    while (stream_ && !blocks_.empty() && blocks_.front().endByte <= played) {
        // Moved out and popped before the call, because the callback may call stop(), which clears
        // blocks_.
        Heard heard = std::move(blocks_.front().heard);
        blocks_.pop_front();
        if (heard) heard();
    }
}

void PulsePcmOutput::stop() {
    poll_.stop();
    blocks_.clear();
    pending_.clear();
    // Positions count from zero for each stream, so the total has to restart along with it.
    scheduledBytes_ = 0;
    stream_.reset();
}

}  // namespace zivo::platform

/*
 * Runs one libpulse stream on a threaded main loop: the caller's thread opens, writes and closes
 * under the loop's lock, while libpulse calls the static callbacks on the loop's thread. open()
 * builds loop, context and stream in that order, waiting for the context and then the stream to
 * become ready, and a step that fails undoes the earlier ones through close(). Recorded bytes go
 * from read() to the Readable callback; for playback the caller asks writable() and hands bytes to
 * write(). Once open, a lost context or stream ends in fail(), which reports it once.
 */
#include "platform/pulse/pulse_stream.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <chrono>
#include <thread>

namespace zivo::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Opening never waits longer than this, so a server that hangs cannot hold
// the caller's thread.
constexpr auto kOpenDeadline = std::chrono::seconds(2);
constexpr auto kPoll = std::chrono::milliseconds(5);

// Holds the loop's lock for a scope.
class Locked {
public:
    explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

}  // namespace

PulseStream::~PulseStream() {
    close();
}

QString PulseStream::error() const {
    return QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
}

// Takes the lock only to look at the state and lets it go for the 5 ms sleep, since the loop's
// thread needs it to move the state on. False means either broken or out of time, so the caller
// reads the state if it must tell them apart. Each call has a deadline of its own, and open()
// makes two calls.
template <typename Ready, typename Broken>
bool PulseStream::settle(Ready ready, Broken broken) {
    const Clock::time_point until = Clock::now() + kOpenDeadline;
    while (Clock::now() < until) {
        {
            const Locked lock(loop_);
            if (ready()) return true;
            if (broken()) return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

std::optional<QString> PulseStream::open(const Options& options, Readable readable, Failed failed) {
    // The old loop's thread is stopped before the callbacks below are replaced, so it cannot be
    // using them meanwhile.
    close();
    readable_ = std::move(readable);
    onFailed_ = std::move(failed);
    failed_ = false;
    ranDry_ = false;
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return QStringLiteral("the sound server's library could not start");
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Zivo");
    if (!context_) {
        close();
        return QStringLiteral("the sound server's library could not start");
    }
    // The loop has no thread until pa_threaded_mainloop_start(), so the context is set up here
    // without the lock.
    pa_context_set_state_callback(context_, &PulseStream::contextChanged, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        // The text is made before close(), because error() reads the context that close()
        // releases.
        const QString reason = QStringLiteral("no sound server: %1").arg(error());
        close();
        return reason;
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        close();
        return QStringLiteral("the sound server's library could not start");
    }
    const bool connected = settle([this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; },
                                  [this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); });
    if (!connected) {
        QString reason;
        {
            const Locked lock(loop_);
            // A context that is still good was merely slow, so there is no libpulse error to
            // quote.
            reason = PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))
                         ? QStringLiteral("the sound server did not answer")
                         : QStringLiteral("no sound server: %1").arg(error());
        }
        close();
        return reason;
    }

    const bool recording = options.direction == Direction::record;
    // Carries the reason out of the locked scope: close() stops the loop's thread, which must not
    // be done while holding the lock.
    std::optional<QString> refused;
    {
        const Locked lock(loop_);
        const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, std::uint32_t(options.sampleRate),
                                    std::uint8_t(options.channels)};
        stream_ = pa_stream_new(context_, recording ? "Zivo listening" : "Zivo speech", &format, nullptr);
        if (stream_) {
            pa_stream_set_state_callback(stream_, &PulseStream::streamChanged, this);
            // All ones leaves a field to the server. Only one field carries bufferBytes: tlength
            // for playback, fragsize for recording. At 48000 Hz mono a frame is one 4-byte float,
            // so 19200 bytes are 100 ms.
            pa_buffer_attr attributes{};
            attributes.maxlength = std::uint32_t(-1);
            attributes.tlength = recording ? std::uint32_t(-1) : options.bufferBytes;
            attributes.prebuf = std::uint32_t(-1);
            attributes.minreq = std::uint32_t(-1);
            attributes.fragsize = recording ? options.bufferBytes : std::uint32_t(-1);
            // ADJUST_LATENCY has the server fit the device's latency to the sizes above; the two
            // timing flags keep a running clock that playedMicroseconds() can read without a round
            // trip to the server.
            const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                                              PA_STREAM_INTERPOLATE_TIMING);
            const char* device = options.device.isEmpty() ? nullptr : options.device.constData();
            int result = 0;
            if (recording) {
                pa_stream_set_read_callback(stream_, &PulseStream::read, this);
                result = pa_stream_connect_record(stream_, device, &attributes, flags);
            } else {
                pa_stream_set_underflow_callback(stream_, &PulseStream::underflow, this);
                result = pa_stream_connect_playback(stream_, device, &attributes, flags, nullptr, nullptr);
            }
            if (result < 0) refused = QStringLiteral("the sound server refused the stream: %1").arg(error());
        } else {
            refused = QStringLiteral("the sound server refused the stream: %1").arg(error());
        }
    }
    if (refused) {
        close();
        return refused;
    }
    const bool ready = settle([this] { return pa_stream_get_state(stream_) == PA_STREAM_READY; },
                              [this] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); });
    if (!ready) {
        QString reason;
        {
            const Locked lock(loop_);
            reason = QStringLiteral("the sound server did not open the stream: %1").arg(error());
        }
        close();
        return reason;
    }
    const Locked lock(loop_);
    // From here a loss goes to the Failed callback; before this, fail() does nothing and open()
    // returns the reason. If the stream is already gone, the callback runs on the opening thread
    // with the lock held, and open() still returns no reason while failed() is true.
    opened_ = true;
    // It may have gone between the wait and the lock.
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) fail();
    return std::nullopt;
}

std::size_t PulseStream::writable() {
    if (!stream_) return 0;
    const Locked lock(loop_);
    const std::size_t bytes = pa_stream_writable_size(stream_);
    // All ones is libpulse's error value; passed on, it would read as enormous room.
    return bytes == std::size_t(-1) ? 0 : bytes;
}

void PulseStream::write(const char* data, std::size_t bytes) {
    if (!stream_ || bytes == 0) return;
    const Locked lock(loop_);
    // Cleared under the lock and before the write, so an underflow reported afterwards is not
    // wiped out.
    ranDry_ = false;
    // With no free callback libpulse copies the bytes, so the caller may reuse its buffer on
    // return.
    pa_stream_write(stream_, data, bytes, nullptr, 0, PA_SEEK_RELATIVE);
}

void PulseStream::trigger() {
    if (!stream_) return;
    const Locked lock(loop_);
    // Nobody waits for the result; dropping the reference does not take back the request.
    if (pa_operation* operation = pa_stream_trigger(stream_, nullptr, nullptr)) pa_operation_unref(operation);
}

std::int64_t PulseStream::playedMicroseconds() {
    if (!stream_) return 0;
    const Locked lock(loop_);
    pa_usec_t played = 0;
    // Fails as well while no timing data has arrived yet, so 0 can mean "not known yet".
    if (pa_stream_get_time(stream_, &played) < 0) return 0;
    return std::int64_t(played);
}

void PulseStream::close() {
    // The loop is the first thing made and the last freed, so without one there is nothing to undo
    // and a repeated close() does nothing.
    if (!loop_) return;
    {
        const Locked lock(loop_);
        opened_ = false;
        if (stream_) {
            // Callbacks are taken off first, since disconnecting changes the state and would
            // otherwise call back into this object.
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    // Joins the loop's thread, which may need the lock to finish, so the lock has been released by
    // now.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

void PulseStream::contextChanged(pa_context* context, void* self) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) static_cast<PulseStream*>(self)->fail();
}

void PulseStream::streamChanged(pa_stream* stream, void* self) {
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) static_cast<PulseStream*>(self)->fail();
}

void PulseStream::read(pa_stream* stream, std::size_t, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    // Empties everything queued, as one call may stand for several fragments. Zero bytes means the
    // queue is empty and nothing is to be dropped; a hole has a size but no data and still needs
    // its drop to move on.
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        // A hole in the recording (no data) is left out.
        if (data && me->readable_) me->readable_(static_cast<const char*>(data), bytes);
        pa_stream_drop(stream);
    }
}

void PulseStream::underflow(pa_stream*, void* self) {
    static_cast<PulseStream*>(self)->ranDry_ = true;
}

void PulseStream::fail() {
    // Losing the server can break both context and stream; the exchange lets only the first of
    // them through. The callback runs with the loop's lock held, so it must not call open() or
    // close() itself, but leave that to the owning thread.
    if (!opened_ || failed_.exchange(true)) return;
    if (onFailed_) onFailed_();
}

}  // namespace zivo::platform

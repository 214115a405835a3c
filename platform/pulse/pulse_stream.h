#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace zivo::platform {

// One float stream to the sound server (PulseAudio, or PipeWire's PulseAudio
// service) on a connection of its own, served by libpulse on a thread of its
// own. Every stream connects afresh, so a server that went away and came
// back is found by the next stream opened; a lost server never starts one of
// its own. Opened, written and closed from one thread.
class PulseStream {
public:
    enum class Direction { record, playback };
    struct Options {
        Direction direction = Direction::record;
        int sampleRate = 48000;
        int channels = 1;
        // The server's name of the source or sink; its default when empty.
        QByteArray device;
        // Recording: how many bytes come at a time. Playback: how many the
        // server keeps queued.
        std::uint32_t bufferBytes = 0;
    };
    // Recorded bytes, on the stream's thread.
    using Readable = std::function<void(const char* data, std::size_t bytes)>;
    // The stream or its server went away, on the stream's thread; at most once.
    using Failed = std::function<void()>;

    PulseStream() = default;
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Connects and opens the stream, waiting a bounded time; the reason when
    // it cannot. `readable` is for recording and may be empty for playback.
    std::optional<QString> open(const Options& options, Readable readable, Failed failed);
    // Playback: how many bytes the server takes now; hands bytes over.
    std::size_t writable();
    void write(const char* data, std::size_t bytes);
    // Playback: plays what was written even when it is less than the server
    // waits for before it starts.
    void trigger();
    // Playback: how much has been played, in microseconds.
    std::int64_t playedMicroseconds();
    // Playback: the server ran out of data after the last write.
    bool ranDry() const { return ranDry_; }
    bool failed() const { return failed_; }
    // Ends the stream and its connection; no callback runs once it returns.
    void close();

private:
    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void read(pa_stream* stream, std::size_t bytes, void* self);
    static void underflow(pa_stream* stream, void* self);
    // Loop thread: the stream or its server went away.
    void fail();
    // Waits, the loop unlocked, until `ready` or `broken` hold, at most a bounded time.
    template <typename Ready, typename Broken>
    bool settle(Ready ready, Broken broken);
    QString error() const;

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    Readable readable_;
    Failed onFailed_;
    bool opened_ = false;  // set under the loop's lock
    std::atomic<bool> failed_ = false;
    std::atomic<bool> ranDry_ = false;
};

}  // namespace zivo::platform

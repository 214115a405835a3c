#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

namespace zivo::platform {

// One short exchange with the sound server, driven on the calling thread:
// connecting and every operation wait at most 2 s, so a server that hangs
// cannot hold the caller. It never starts a server of its own.
class PulseConnection {
public:
    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Connects; the reason when it cannot.
    std::optional<QString> open();
    pa_context* context() const { return context_; }
    // Runs the loop until `done` holds; false when the time ran out or the
    // loop broke (an unfinished operation is cancelled), and when there was
    // no operation.
    bool finish(pa_operation* operation, const std::function<bool()>& done);
    // The server's words for its last error.
    QString error() const;

private:
    bool runUntil(const std::function<bool()>& done);

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

// Whether the sound server offers a microphone: a source that is not the
// monitor of an output. False when no server answers.
bool soundServerHasMicrophone();

}  // namespace zivo::platform

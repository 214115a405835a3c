/*
 * Talks to the sound server by turning a libpulse main loop by hand on the calling thread, so
 * replies are handled only while runUntil() turns it. open() must succeed before an operation is
 * started on context(); finish() then takes that operation and turns the loop until the caller's
 * condition holds. soundServerHasMicrophone() goes through that sequence once, on a connection
 * that lives only for the call.
 */
#include "platform/pulse/pulse_connection.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

namespace zivo::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kExchangeDeadline = std::chrono::seconds(2);
// The longest one poll sleeps, 20 ms, so the deadline is looked at again even while the server is
// silent.
constexpr int kPollMicroseconds = 20000;

}  // namespace

PulseConnection::PulseConnection() : loop_(pa_mainloop_new()) {
    if (loop_) context_ = pa_context_new(pa_mainloop_get_api(loop_), "Zivo");
}

PulseConnection::~PulseConnection() {
    // The context works through the loop's API, so it has to go before the loop is freed.
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_) pa_mainloop_free(loop_);
}

std::optional<QString> PulseConnection::open() {
    if (!context_) return QStringLiteral("the sound server's library could not start");
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return error();
    // A context that failed also ends the wait, so a refusal is reported at once and not after the
    // deadline; the state read below tells it from success.
    const bool settled = runUntil([this] {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!settled) return QStringLiteral("the sound server did not answer");
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) return error();
    return std::nullopt;
}

QString PulseConnection::error() const {
    return QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
}

bool PulseConnection::runUntil(const std::function<bool()>& done) {
    const Clock::time_point until = Clock::now() + kExchangeDeadline;
    while (!done()) {
        if (Clock::now() >= until) return false;
        if (pa_mainloop_prepare(loop_, kPollMicroseconds) < 0 || pa_mainloop_poll(loop_) < 0 ||
            pa_mainloop_dispatch(loop_) < 0)
            return false;
    }
    return true;
}

bool PulseConnection::finish(pa_operation* operation, const std::function<bool()>& done) {
    if (!operation) return false;
    const bool settled = runUntil(done);
    // The operation's callback may point at the caller's locals, as `listing` below does;
    // cancelling keeps it from running on them after the caller has returned.
    if (!settled) pa_operation_cancel(operation);
    // finish() takes over the caller's reference, whatever the outcome.
    pa_operation_unref(operation);
    return settled;
}

bool soundServerHasMicrophone() {
    PulseConnection connection;
    // open() returns a reason on failure, so a value here means there is no connection.
    if (connection.open()) return false;
    struct Listing {
        bool found = false;
        bool done = false;
    } listing;
    pa_operation* operation = pa_context_get_source_info_list(
        connection.context(),
        [](pa_context*, const pa_source_info* info, int eol, void* data) {
            auto* l = static_cast<Listing*>(data);
            // Each source comes in a call of its own; a nonzero eol marks the end of the list or
            // an error, and `info` must not be read then.
            if (eol != 0) {
                l->done = true;
            } else if (info->monitor_of_sink == PA_INVALID_INDEX) {
                l->found = true;
            }
        },
        &listing);
    return connection.finish(operation, [&listing] { return listing.done; }) && listing.found;
}

}  // namespace zivo::platform

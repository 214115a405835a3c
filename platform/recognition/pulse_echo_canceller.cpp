#include "platform/recognition/pulse_echo_canceller.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <QByteArray>

#include <chrono>
#include <cstring>
#include <variant>
#include <vector>

namespace zivo::platform {

namespace {

using Clock = std::chrono::steady_clock;

// A whole exchange with the server never takes longer than this, so a server
// that hangs cannot hold the main thread.
constexpr auto kDeadline = std::chrono::seconds(2);
constexpr int kPollMicroseconds = 20000;

const char* const kModule = "module-echo-cancel";

// One connection to the sound server, driven on the calling thread.
class Connection {
public:
    Connection() : loop_(pa_mainloop_new()) {
        if (loop_) context_ = pa_context_new(pa_mainloop_get_api(loop_), "Zivo");
    }
    ~Connection() {
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_mainloop_free(loop_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Never starts a server of its own.
    std::optional<QString> open() {
        if (!context_) return QStringLiteral("the sound server's library could not start");
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return error();
        const bool settled = runUntil([this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        if (!settled) return QStringLiteral("the sound server did not answer");
        if (pa_context_get_state(context_) != PA_CONTEXT_READY) return error();
        return std::nullopt;
    }

    // The modules that are our echo canceller, left by this or an earlier run.
    std::vector<std::uint32_t> ourCancellers() {
        struct Listing {
            std::vector<std::uint32_t> found;
            bool done = false;
        } listing;
        pa_operation* operation = pa_context_get_module_info_list(
            context_,
            [](pa_context*, const pa_module_info* info, int eol, void* data) {
                auto* l = static_cast<Listing*>(data);
                if (eol != 0) {
                    l->done = true;
                    return;
                }
                const QByteArray sinkArgument = QByteArray("sink_name=") + PulseEchoCanceller::kSinkName;
                if (info->name && std::strcmp(info->name, kModule) == 0 && info->argument &&
                    QByteArray(info->argument).contains(sinkArgument))
                    l->found.push_back(info->index);
            },
            &listing);
        finish(operation, [&listing] { return listing.done; });
        return listing.found;
    }

    void unload(std::uint32_t index) {
        bool done = false;
        pa_operation* operation = pa_context_unload_module(
            context_, index, [](pa_context*, int, void* data) { *static_cast<bool*>(data) = true; }, &done);
        finish(operation, [&done] { return done; });
    }

    // The module's index, or why it did not load.
    std::variant<std::uint32_t, QString> load(const QByteArray& arguments) {
        struct Loading {
            std::uint32_t index = PA_INVALID_INDEX;
            bool done = false;
        } loading;
        pa_operation* operation = pa_context_load_module(
            context_, kModule, arguments.constData(),
            [](pa_context*, std::uint32_t index, void* data) {
                auto* l = static_cast<Loading*>(data);
                l->index = index;
                l->done = true;
            },
            &loading);
        if (!finish(operation, [&loading] { return loading.done; }))
            return QStringLiteral("the sound server did not answer");
        if (loading.index == PA_INVALID_INDEX)
            return QStringLiteral("the echo canceller did not load: %1").arg(error());
        return loading.index;
    }

private:
    QString error() const { return QString::fromUtf8(pa_strerror(pa_context_errno(context_))); }

    template <typename Done>
    bool runUntil(Done done) {
        const Clock::time_point until = Clock::now() + kDeadline;
        while (!done()) {
            if (Clock::now() >= until) return false;
            if (pa_mainloop_prepare(loop_, kPollMicroseconds) < 0 || pa_mainloop_poll(loop_) < 0 ||
                pa_mainloop_dispatch(loop_) < 0)
                return false;
        }
        return true;
    }

    template <typename Done>
    bool finish(pa_operation* operation, Done done) {
        if (!operation) return false;
        const bool settled = runUntil(done);
        if (!settled) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return settled;
    }

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

}  // namespace

PulseEchoCanceller::PulseEchoCanceller(bool allowed) : allowed_(allowed) {}

PulseEchoCanceller::~PulseEchoCanceller() {
    setWanted(false);
}

QByteArray PulseEchoCanceller::source() const {
    return module_ ? QByteArray(kSourceName) : QByteArray();
}

QByteArray PulseEchoCanceller::sink() const {
    return module_ ? QByteArray(kSinkName) : QByteArray();
}

std::optional<QString> PulseEchoCanceller::setWanted(bool on) {
    if (on == active()) return std::nullopt;
    if (on && !allowed_) return QStringLiteral("echo cancellation is turned off in the settings");
    if (on && failure_) return failure_;
    Connection connection;
    if (const std::optional<QString> error = connection.open()) {
        // The server is gone, and its modules with it; one that comes back
        // may load the canceller.
        module_.reset();
        if (!on) return std::nullopt;
        return error;
    }
    if (!on) {
        // Found by its names, not by the index it was loaded at: a server
        // that restarted meanwhile may have given that index to another module.
        for (const std::uint32_t index : connection.ourCancellers()) connection.unload(index);
        module_.reset();
        return std::nullopt;
    }
    // One left by a run that ended without unloading it would hold our names.
    for (const std::uint32_t index : connection.ourCancellers()) connection.unload(index);
    const QByteArray arguments = QByteArray("source_name=") + kSourceName + " sink_name=" + kSinkName;
    const std::variant<std::uint32_t, QString> loaded = connection.load(arguments);
    if (const QString* error = std::get_if<QString>(&loaded)) {
        failure_ = *error;
        return failure_;
    }
    module_ = std::get<std::uint32_t>(loaded);
    return std::nullopt;
}

}  // namespace zivo::platform

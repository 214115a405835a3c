#include "platform/recognition/pulse_echo_canceller.h"

#include "platform/pulse/pulse_connection.h"

#include <pulse/introspect.h>

#include <QByteArray>

#include <cstring>
#include <variant>
#include <vector>

namespace zivo::platform {

namespace {

const char* const kModule = "module-echo-cancel";

// The modules that are our echo canceller, left by this or an earlier run.
std::vector<std::uint32_t> ourCancellers(PulseConnection& connection) {
    struct Listing {
        std::vector<std::uint32_t> found;
        bool done = false;
    } listing;
    pa_operation* operation = pa_context_get_module_info_list(
        connection.context(),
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
    connection.finish(operation, [&listing] { return listing.done; });
    return listing.found;
}

void unload(PulseConnection& connection, std::uint32_t index) {
    bool done = false;
    pa_operation* operation = pa_context_unload_module(
        connection.context(), index, [](pa_context*, int, void* data) { *static_cast<bool*>(data) = true; }, &done);
    connection.finish(operation, [&done] { return done; });
}

// The module's index, or why it did not load.
std::variant<std::uint32_t, QString> load(PulseConnection& connection, const QByteArray& arguments) {
    struct Loading {
        std::uint32_t index = PA_INVALID_INDEX;
        bool done = false;
    } loading;
    pa_operation* operation = pa_context_load_module(
        connection.context(), kModule, arguments.constData(),
        [](pa_context*, std::uint32_t index, void* data) {
            auto* l = static_cast<Loading*>(data);
            l->index = index;
            l->done = true;
        },
        &loading);
    if (!connection.finish(operation, [&loading] { return loading.done; }))
        return QStringLiteral("the sound server did not answer");
    if (loading.index == PA_INVALID_INDEX)
        return QStringLiteral("the echo canceller did not load: %1").arg(connection.error());
    return loading.index;
}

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
    PulseConnection connection;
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
        for (const std::uint32_t index : ourCancellers(connection)) unload(connection, index);
        module_.reset();
        return std::nullopt;
    }
    // One left by a run that ended without unloading it would hold our names.
    for (const std::uint32_t index : ourCancellers(connection)) unload(connection, index);
    // Without analog gain control: at its defaults it turns the microphone's
    // own volume down to a third on load, and the canceller's noise
    // suppression then mangles speech that quiet after a silent spell.
    const QByteArray arguments =
        QByteArray("source_name=") + kSourceName + " sink_name=" + kSinkName + " aec_args=analog_gain_control=0";
    const std::variant<std::uint32_t, QString> loaded = load(connection, arguments);
    if (const QString* error = std::get_if<QString>(&loaded)) {
        failure_ = *error;
        return failure_;
    }
    module_ = std::get<std::uint32_t>(loaded);
    return std::nullopt;
}

}  // namespace zivo::platform

// The helper's pure rules: versions, the key file's text, the service files.
#include "app/supervision/backend_unit.h"
#include "app/supervision/backend_version.h"
#include "app/supervision/env_text.h"
#include "app/supervision/launch_agent_plist.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::supervision::probe {
namespace {

using zivo::probe::fail;
using zivo::probe::printJson;
using zivo::probe::ProbeArgs;

// Empty means the text is not JSON. The text "null" is valid JSON and comes back as a null value,
// so callers that need a certain type must still test for it, as runEnvText does.
std::optional<Json> jsonArgument(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// Any valid JSON is accepted as RUNNING-JSON, whatever its type; judging it is left to
// backendNeedsUpdate.
int runNeedsUpdate(const ProbeArgs& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: supervision-probe needs-update RUNNING-JSON SHIPPED"));
    const auto running = jsonArgument(args.positional[0]);
    if (!running) return fail(QStringLiteral("RUNNING-JSON is not JSON"));
    printJson(Json{{"needsUpdate", backendNeedsUpdate(*running, args.positional[1])}});
    return 0;
}

int runParseVersion(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: supervision-probe parse-version TEXT"));
    const BackendVersion version = parseBackendVersion(args.positional[0]);
    printJson(Json{{"numbers", version.numbers}, {"build", json::fromQString(version.build)}});
    return 0;
}

int runEnvText(const ProbeArgs& args) {
    if (args.positional.size() != 2) return fail(QStringLiteral("usage: supervision-probe env-text TEXT UPDATES-JSON"));
    const auto updates = jsonArgument(args.positional[1]);
    // The emptiness test has to come first, since is_object() is called through the optional.
    if (!updates || !updates->is_object()) return fail(QStringLiteral("UPDATES-JSON must be an object of texts"));
    EnvUpdates list;
    for (const auto& [name, value] : updates->items()) {
        // One value that is not a text refuses the whole call: {"A":"x","B":1} prints an error and
        // A is not applied either, as updateEnvText runs only on the full list.
        if (!value.is_string()) return fail(QStringLiteral("UPDATES-JSON must be an object of texts"));
        list.emplace_back(QString::fromStdString(name), json::toQString(value));
    }
    printJson(Json{{"text", json::fromQString(updateEnvText(args.positional[0], list))}});
    return 0;
}

int runKeysInEnv(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: supervision-probe keys-in-env TEXT"));
    const SavedKeys keys = keysInEnv(args.positional[0]);
    printJson(Json{{"openai", keys.openai}, {"elevenlabs", keys.elevenlabs}});
    return 0;
}

// Shared body of the plist and unit commands. `unit` chooses the usage text, the generator and
// whether --port is looked at; the path checks are the same for both.
int runServiceFile(const ProbeArgs& args, bool unit) {
    const auto data = args.option(QStringLiteral("--data"));
    const auto exe = args.option(QStringLiteral("--exe"));
    const auto log = args.option(QStringLiteral("--log"));
    if (!data || !exe || !log || !args.positional.isEmpty())
        return fail(QStringLiteral("usage: supervision-probe %1 --data DIR --exe FILE --log FILE%2")
                        .arg(unit ? QStringLiteral("unit") : QStringLiteral("plist"),
                             unit ? QStringLiteral(" [--port N]") : QString()));
    // Refuses characters below 0x20 and 0x7f, so a line break (0x0a) or a tab (0x09) is stopped
    // while a space (0x20) passes. A unit file is read line by line, so a line break inside a path
    // would begin a new line there.
    for (const QString& path : {*data, *exe, *log}) {
        for (const QChar c : path) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return fail(QStringLiteral("a path holds a control character"));
        }
    }
    // The plist is finished here, so the port code below concerns the unit only.
    if (!unit) {
        printJson(Json{{"plist", json::fromQString(launchAgentPlist(*data, *exe, *log))}});
        return 0;
    }
    // Stays empty when --port is not given and is handed on that way, so "no port" is distinct
    // from any number.
    std::optional<int> port;
    if (const auto text = args.option(QStringLiteral("--port"))) {
        bool ok = false;
        port = text->toInt(&ok);
        // toInt gives 0 for text that is no number, so `ok` is tested along with the range: "abc"
        // fails on `ok`, "0" and "65536" on the limits.
        if (!ok || *port < 1 || *port > 65535)
            return fail(QStringLiteral("--port must be a port number from 1 to 65535"));
    }
    printJson(Json{{"unit", json::fromQString(*backendUnitText(*data, *exe, *log, port))}});
    return 0;
}

// A registered command takes only the arguments, so these two wrappers fix the `unit` flag.
int runPlist(const ProbeArgs& args) {
    return runServiceFile(args, false);
}
int runUnit(const ProbeArgs& args) {
    return runServiceFile(args, true);
}

// These constants exist for their initialisers, which register the commands during static
// initialisation, before main runs.
[[maybe_unused]] const bool needsUpdate = zivo::probe::registerProbeCommand("needs-update", &runNeedsUpdate);
[[maybe_unused]] const bool parseVersion = zivo::probe::registerProbeCommand("parse-version", &runParseVersion);
[[maybe_unused]] const bool envText = zivo::probe::registerProbeCommand("env-text", &runEnvText);
[[maybe_unused]] const bool keys = zivo::probe::registerProbeCommand("keys-in-env", &runKeysInEnv);
// No --port in this list, in line with runServiceFile, which reads it for the unit only.
[[maybe_unused]] const bool plist = zivo::probe::registerProbeCommand("plist", &runPlist, {"--data", "--exe", "--log"});
[[maybe_unused]] const bool unitFile =
    zivo::probe::registerProbeCommand("unit", &runUnit, {"--data", "--exe", "--log", "--port"});

}  // namespace
}  // namespace zivo::supervision::probe

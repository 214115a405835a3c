/*
 * Runs a script of steps against one PresenceHarness and prints its state as JSON on demand. Each
 * input line is offered to the harness first; only words it does not know as a step reach the
 * `print` check here. One harness lives for the whole script, so steps build on each other.
 */
#include "app/tools/mascot_probe/presence_harness.h"
#include "app/tools/mascot_probe/probe_script.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// The voice presence driven by steps on standard input, on fake time.
int runPresence(const ProbeArgs& args) {
    if (!args.positional.isEmpty())
        return fail(QStringLiteral("usage: mascot-probe presence ") + QLatin1String(PresenceHarness::kUsage));
    PresenceHarness harness(args);
    return runScript([&](const QStringList& words) -> std::optional<QString> {
        // The two results read differently: the harness answers nothing for "not mine" and an
        // empty text for "done", while runScript takes any text as a failure that ends the script.
        if (const auto done = harness.step(words)) {
            if (!done->isEmpty()) return *done;
            return std::nullopt;
        }
        if (words.first() == QLatin1String("print") && words.size() == 1) {
            printJson(harness.state());
            return std::nullopt;
        }
        return QStringLiteral(
            "not a step: expected update SNAPSHOT-JSON, failed, silent TEXT-JSON, settle, configure MUTED REACTS, "
            "other-voice TEXT-JSON, advance MS or print");
    });
}

[[maybe_unused]] const bool presenceCommandRegistered =
    registerProbeCommand("presence", &runPresence, {}, {"--busy", "--no-react", "--muted"});

}  // namespace
}  // namespace zivo::probe

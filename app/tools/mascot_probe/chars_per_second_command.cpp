/*
 * Prints the lip-sync timeline's characters per second for the single speech rate given, as JSON.
 */
#include "app/buddy/lipsync/lip_sync_timeline.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

int runCharsPerSecond(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: mascot-probe chars-per-second RATE"));
    // Exactly one argument is present by now, so indexing it is valid; text that is no number ends
    // the command before any output.
    const auto rate = parseNumber(args.positional[0]);
    if (!rate) return fail(QStringLiteral("RATE is not a number: ") + args.positional[0]);
    printJson(Json{{"charsPerSecond", buddy::LipSyncTimeline::charsPerSecond(*rate)}});
    return 0;
}

[[maybe_unused]] const bool charsPerSecondCommandRegistered =
    registerProbeCommand("chars-per-second", &runCharsPerSecond);

}  // namespace
}  // namespace zivo::probe

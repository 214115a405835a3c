/*
 * Prints the gait's climbing height for each step count given, in argument order, next to its
 * fixed reach.
 */
#include "app/buddy/rig/rig_gait.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// The climbing height after each number of steps given, and the grip height.
int runClimbRise(const ProbeArgs& args) {
    if (args.positional.isEmpty()) return fail(QStringLiteral("usage: mascot-probe climb-rise X..."));
    Json rises = Json::array();
    for (const auto& text : args.positional) {
        const auto steps = parseNumber(text);
        if (!steps) return fail(QStringLiteral("not a number: ") + text);
        // Heights are collected first and printed once at the end, so one bad argument gives an
        // error and no partial list.
        rises.push_back(buddy::RigGait::climbRise(*steps));
    }
    printJson(Json{{"climbRise", rises}, {"climbReach", buddy::RigGait::climbReach()}});
    return 0;
}

[[maybe_unused]] const bool climbRiseCommandRegistered = registerProbeCommand("climb-rise", &runClimbRise);

}  // namespace
}  // namespace zivo::probe

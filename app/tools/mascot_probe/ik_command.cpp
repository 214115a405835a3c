/*
 * Solves one two-bone reach from the command line and prints both angles, the middle joint and the
 * smallest reach for the same bone lengths. The two lambdas look up and parse the options, and one
 * check covers all of them before anything is computed.
 */
#include "app/buddy/rig/rig_math.h"
#include "app/tools/mascot_probe/overlay_values.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/mascot_probe/rig_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

// The two-bone reach from a root towards a target.
int runIk(const ProbeArgs& args) {
    // A missing option and one that does not read both come back as nothing, so either leads to
    // the usage line rather than a message of its own.
    const auto point = [&](const char* name) {
        const auto text = args.option(QLatin1String(name));
        return text ? parsePoint(*text) : std::nullopt;
    };
    const auto number = [&](const char* name) {
        const auto text = args.option(QLatin1String(name));
        return text ? parseNumber(*text) : std::nullopt;
    };
    const auto root = point("--root");
    const auto target = point("--target");
    const auto upper = number("--upper");
    const auto lower = number("--lower");
    const auto bend = number("--bend");
    if (!root || !target || !upper || !lower || !bend || !args.positional.isEmpty())
        return fail(QStringLiteral("usage: mascot-probe ik --root X,Y --target X,Y --upper U --lower L --bend B"));
    // Zero lengths pass; only negative ones are refused.
    if (*upper < 0 || *lower < 0) return fail(QStringLiteral("bone lengths must not be negative"));
    const auto r = buddy::twoBoneIk(*root, *target, *upper, *lower, *bend);
    printJson(Json{{"upperAngle", r.upperAngle},
                   {"lowerAngle", r.lowerAngle},
                   {"middle", rigPoint(r.middle)},
                   {"minReach", buddy::twoBoneMinReach(*upper, *lower)}});
    return 0;
}

[[maybe_unused]] const bool ikCommandRegistered =
    registerProbeCommand("ik", &runIk, {"--root", "--target", "--upper", "--lower", "--bend"});

}  // namespace
}  // namespace zivo::probe

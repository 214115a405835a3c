/*
 * Looks up the viseme for CHAR, taking the character that follows into account when NEXT is given,
 * and prints its name and weight.
 */
#include "app/buddy/model/viseme.h"
#include "app/tools/mascot_probe/probe_values.h"
#include "app/tools/probe/probe_command.h"

namespace zivo::probe {
namespace {

int runViseme(const ProbeArgs& args) {
    if (args.positional.isEmpty() || args.positional.size() > 2)
        return fail(QStringLiteral("usage: mascot-probe viseme CHAR [NEXT]"));
    const QString next = args.positional.size() > 1 ? args.positional[1] : QString();
    const auto shape = buddy::visemeForChar(args.positional[0], next);
    Json out = Json::object();
    // A character without a viseme is an answer, not a failure: viseme is null, weight is left out
    // and the exit status is 0.
    if (!shape) {
        out["viseme"] = nullptr;
    } else {
        out["viseme"] = json::fromQString(buddy::visemeName(shape->viseme));
        out["weight"] = shape->weight;
    }
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool visemeCommandRegistered = registerProbeCommand("viseme", &runViseme);

}  // namespace
}  // namespace zivo::probe

// `poll` and `mutate`: one phone-remote poll, one note or device change.
#include "app/tools/assistant_probe/probe_home.h"

namespace zivo::assistant::probe {
namespace {

// pollConnections runs once on a home built from the options. Anything thrown as Rejected on the
// way, by the option parsing for instance, ends in the catch, so bad input becomes an error and
// its exit code.
int runPoll(const ProbeArgs& args) {
    try {
        if (!args.positional.isEmpty()) {
            return fail(QStringLiteral(
                "usage: assistant-probe poll --base URL [--now LOCAL] [--state STATE-JSON] [--host HOST-JSON]"));
        }
        ProbeHome home(homeOptions(args, false));
        home.run([](HomeModel& model) { return model.pollConnections(); });
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

int runMutate(const ProbeArgs& args) {
    try {
        if (args.positional.size() != 2) {
            return fail(QStringLiteral(
                "usage: assistant-probe mutate --base URL [--state STATE-JSON] [--clear-editor] PATH BODY-JSON"));
        }
        const QString path = args.positional[0];
        // Path and body are both checked before the home is built, so `notes/save` without its
        // slash, or a body of `[]`, ends here.
        if (!path.startsWith(u'/')) return fail(QStringLiteral("PATH must start with /"));
        const Json body = jsonArgument(args.positional[1], "BODY-JSON");
        if (!body.is_object()) return fail(QStringLiteral("BODY-JSON must be a JSON object"));
        ProbeHome home(homeOptions(args, false));
        const bool clearEditor = args.flag(QStringLiteral("--clear-editor"));
        // The lambda holds path, body and clearEditor by reference, so all three have to live
        // until run returns.
        home.run([&](HomeModel& model) { return model.mutate(path, body, clearEditor); });
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

[[maybe_unused]] const bool poll =
    zivo::probe::registerProbeCommand("poll", &runPoll, {"--base", "--now", "--state", "--host"});
// --clear-editor stands in the second list because it is a flag without a value; --base and
// --state each take one.
[[maybe_unused]] const bool mutate =
    zivo::probe::registerProbeCommand("mutate", &runMutate, {"--base", "--state"}, {"--clear-editor"});

}  // namespace
}  // namespace zivo::assistant::probe

// `turn`: one askZivo against a backend, with a scripted host on `zivo/voice` and `zivo/desktop_control`
// and the app's actions carried out on the reminders in memory.
#include "app/tools/assistant_probe/probe_home.h"

namespace zivo::assistant::probe {
namespace {

int runTurn(const ProbeArgs& args) {
    try {
        if (args.positional.size() != 1) {
            return fail(
                QStringLiteral("usage: assistant-probe turn --base URL [--now LOCAL] [--state STATE-JSON] "
                               "[--host HOST-JSON | --no-host] [--spoken] [--control] TEXT"));
        }
        ProbeHome home(homeOptions(args, true));
        const TurnFlags flags{args.flag(QStringLiteral("--control")), args.flag(QStringLiteral("--spoken"))};
        home.run([&](HomeModel& model) { return model.askZivo(args.positional[0], flags); });
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

[[maybe_unused]] const bool turnCommandRegistered = zivo::probe::registerProbeCommand(
    "turn", &runTurn, {"--base", "--now", "--state", "--host"}, {"--no-host", "--spoken", "--control"});

}  // namespace
}  // namespace zivo::assistant::probe

#include "probe_command.h"
#include "recurrence.h"
#include "reminder.h"

namespace zivo::probe {
namespace {

int runNext(const ProbeArgs& args)
{
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: reminder-probe next REMINDER-JSON --now LOCAL"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now)
        return fail(error);
    const auto value = parseJsonArgument(args.positional.first(), &error);
    if (!value)
        return fail(error);
    const LocalZone zone = LocalZone::system();
    const auto reminder = Reminder::fromJson(*value, *now, zone, &error);
    if (!reminder)
        return fail(error);
    const auto next = nextOccurrence(reminder->repeat(), reminder->due(), *now, zone);
    Json out = Json::object();
    out["next"] = next ? json::fromQString(next->toString()) : Json(nullptr);
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool registered = registerProbeCommand("next", &runNext, {"--now"});

}  // namespace
}  // namespace zivo::probe

#include "probe_command.h"
#include "reminder.h"

namespace zivo::probe {
namespace {

int runNormalizeReminder(const ProbeArgs& args)
{
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: reminder-probe normalize-reminder REMINDER-JSON [--now LOCAL]"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now)
        return fail(error);
    const auto value = parseJsonArgument(args.positional.first(), &error);
    if (!value)
        return fail(error);
    const auto reminder = Reminder::fromJson(*value, *now, LocalZone::system(), &error);
    if (!reminder)
        return fail(error);
    printJson(reminder->toJson());
    return 0;
}

[[maybe_unused]] const bool registered = registerProbeCommand("normalize-reminder", &runNormalizeReminder, {"--now"});

}  // namespace
}  // namespace zivo::probe

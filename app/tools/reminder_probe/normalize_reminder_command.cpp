/*
 * Reads a reminder from JSON and prints it as toJson writes it, which shows what reading and
 * writing make of it.
 */
#include "app/tools/reminder_probe/reminder_arguments.h"

namespace zivo::reminders::probe {
namespace {

int runNormalizeReminder(const ProbeArgs& args) {
    QString error;
    const auto argument = readReminderArgument(
        args, QStringLiteral("usage: reminder-probe normalize-reminder REMINDER-JSON [--now LOCAL]"), &error);
    if (!argument) return fail(error);
    printJson(argument->reminder.toJson());
    return 0;
}

// An option must be listed here, or the command line is refused before the function runs.
[[maybe_unused]] const bool normalizeReminderCommandRegistered =
    registerProbeCommand("normalize-reminder", &runNormalizeReminder, {"--now"});

}  // namespace
}  // namespace zivo::reminders::probe

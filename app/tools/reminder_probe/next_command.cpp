/*
 * Prints when a reminder next occurs, worked out from its repeat rule, its due time, the current
 * time and the zone.
 */
#include "app/reminders/model/recurrence.h"
#include "app/reminders/model/reminder.h"
#include "app/tools/reminder_probe/reminder_arguments.h"

namespace zivo::reminders::probe {
namespace {

int runNext(const ProbeArgs& args) {
    QString error;
    const auto argument =
        readReminderArgument(args, QStringLiteral("usage: reminder-probe next REMINDER-JSON --now LOCAL"), &error);
    if (!argument) return fail(error);
    const auto next =
        nextOccurrence(argument->reminder.repeat(), argument->reminder.due(), argument->now, argument->zone);
    Json out = Json::object();
    // Having no next occurrence is a valid answer: next is then null and the exit status is still
    // 0.
    out["next"] = next ? json::fromQString(next->toString()) : Json(nullptr);
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool nextCommandRegistered = registerProbeCommand("next", &runNext, {"--now"});

}  // namespace
}  // namespace zivo::reminders::probe

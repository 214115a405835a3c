/*
 * Prints the notification ids that belong to a reminder id: the base and the full list. Only the
 * id text is needed, not the reminder.
 */
#include "app/reminders/plan/notification_slots.h"
#include "app/tools/reminder_probe/reminder_arguments.h"

namespace zivo::reminders::probe {
namespace {

int runIds(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: reminder-probe ids REMINDER-ID"));
    const QString& id = args.positional.first();
    Json out = Json::object();
    out["base"] = notification_slots::baseFor(id);
    Json ids = Json::array();
    // The ids are printed in the order allIds gives them.
    for (const int value : notification_slots::allIds(id)) ids.push_back(value);
    out["ids"] = ids;
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool idsCommandRegistered = registerProbeCommand("ids", &runIds);

}  // namespace
}  // namespace zivo::reminders::probe

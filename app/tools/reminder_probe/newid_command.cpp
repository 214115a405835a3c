/*
 * Prints one id from Reminder::newId as a JSON object.
 */
#include "app/reminders/model/reminder.h"
#include "app/tools/reminder_probe/reminder_arguments.h"

namespace zivo::reminders::probe {
namespace {

int runNewId(const ProbeArgs& args) {
    // Extra words are refused rather than ignored, so a mistaken call does not print an id.
    if (!args.positional.isEmpty()) return fail(QStringLiteral("usage: reminder-probe newid"));
    Json out = Json::object();
    out["id"] = json::fromQString(Reminder::newId());
    printJson(out);
    return 0;
}

[[maybe_unused]] const bool newidCommandRegistered = registerProbeCommand("newid", &runNewId);

}  // namespace
}  // namespace zivo::reminders::probe

/*
 * Plans the notifications of one reminder and prints them as a single JSON object. The time, the
 * reminder and the optional settings are decoded in turn, and the first that fails ends the run
 * with an error line, so a partial plan is not printed. The planner then gets all of them together
 * with the system's zone.
 */
#include "buddy_lines.h"
#include "buddy_settings.h"
#include "notification_plan.h"
#include "probe_command.h"
#include "reminder.h"

namespace zivo::probe {
namespace {

int runPlan(const ProbeArgs& args)
{
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: reminder-probe plan REMINDER-JSON [--settings SETTINGS-JSON] --now LOCAL"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now)
        return fail(error);
    const auto reminderJson = parseJsonArgument(args.positional.first(), &error);
    if (!reminderJson)
        return fail(QStringLiteral("reminder: ") + error);
    // One zone serves both decoding and planning, so the reminder's times mean the same in each.
    const LocalZone zone = LocalZone::system();
    const auto reminder = Reminder::fromJson(*reminderJson, *now, zone, &error);
    if (!reminder)
        return fail(QStringLiteral("reminder: ") + error);

    // These defaults stand when --settings is absent.
    BuddySettings settings;
    if (const auto text = args.option(QStringLiteral("--settings"))) {
        const auto settingsJson = parseJsonArgument(*text, &error);
        if (!settingsJson)
            return fail(QStringLiteral("settings: ") + error);
        const auto decoded = BuddySettings::fromJson(*settingsJson, &error);
        if (!decoded)
            return fail(QStringLiteral("settings: ") + error);
        settings = *decoded;
    }

    BuddyLines lines;
    // Starts as an array, so a plan without notifications prints [] and not null.
    Json notifications = Json::array();
    for (const PlannedNotification& p : planNotifications(*reminder, lines, *now, settings, zone)) {
        Json item = Json::object();
        item["kind"] = json::fromQString(notificationKindName(p.kind));
        item["id"] = p.id;
        item["at"] = json::fromQString(p.time.toString());
        item["match"] = json::fromQString(repeatMatchName(p.match));
        item["title"] = json::fromQString(p.title);
        item["body"] = json::fromQString(p.body);
        item["payload"] = json::fromQString(p.payload());
        notifications.push_back(item);
    }
    Json out = Json::object();
    out["notifications"] = notifications;
    printJson(out);
    return 0;
}

// Initialising the constant makes the registration; nothing has to read it.
[[maybe_unused]] const bool registered = registerProbeCommand("plan", &runPlan, {"--now", "--settings"});

}  // namespace
}  // namespace zivo::probe

/*
 * Prints the notifications planned for a reminder at a given moment. The reminder, the time and
 * the zone come from the shared argument reader, and the settings keep their defaults unless
 * --settings is given. planNotifications combines them, and its list is printed in the order
 * returned.
 */
#include "app/reminders/plan/buddy_lines.h"
#include "app/reminders/plan/notification_plan.h"
#include "app/settings/buddy_settings.h"
#include "app/tools/reminder_probe/reminder_arguments.h"

namespace zivo::reminders::probe {
namespace {

int runPlan(const ProbeArgs& args) {
    QString error;
    const auto argument = readReminderArgument(
        args, QStringLiteral("usage: reminder-probe plan REMINDER-JSON [--settings SETTINGS-JSON] --now LOCAL"), &error,
        QStringLiteral("reminder: "));
    if (!argument) return fail(error);

    BuddySettings settings;
    // The text must first be valid JSON and then decode as settings. Both failures are marked
    // "settings: ", as those of the reminder are marked "reminder: ", because a command line can
    // carry two JSON texts.
    if (const auto text = args.option(QStringLiteral("--settings"))) {
        const auto settingsJson = parseJsonArgument(*text, &error);
        if (!settingsJson) return fail(QStringLiteral("settings: ") + error);
        const auto decoded = BuddySettings::fromJson(*settingsJson, &error);
        if (!decoded) return fail(QStringLiteral("settings: ") + error);
        settings = *decoded;
    }

    BuddyLines lines;
    const auto planned = planNotifications(argument->reminder, lines, argument->now, settings, argument->zone);
    // Starts as an array, so that a plan without notifications prints an empty list instead of
    // null.
    Json notifications = Json::array();
    for (const PlannedNotification& p : planned) {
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

[[maybe_unused]] const bool planCommandRegistered = registerProbeCommand("plan", &runPlan, {"--now", "--settings"});

}  // namespace
}  // namespace zivo::reminders::probe

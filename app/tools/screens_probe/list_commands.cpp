/*
 * Prints the reminder list and the messages for completing or snoozing a reminder. The list
 * command reads a JSON array into reminders, groups them once, and takes the status line, sections
 * and tiles from those same groups, so they agree with each other. The message commands work on
 * one reminder or a number of minutes. Nothing is stored: each run starts from its arguments.
 */
#include "app/base/local_zone.h"
#include "app/reminders/model/recurrence.h"
#include "app/reminders/model/reminder.h"
#include "app/reminders/model/reminder_groups.h"
#include "app/reminders/wording/reminder_list_wording.h"
#include "app/tools/screens_probe/screens_arguments.h"

namespace zivo::screens_probe {
namespace {

using namespace zivo::reminders;

// All or nothing: the first item that does not read ends the whole call with nullopt and its
// reason in *error, which must not be null. An empty array is valid and gives an empty list, which
// differs from nullopt.
std::optional<QList<Reminder>> remindersArgument(const QString& text, LocalDateTime now, QString* error) {
    const auto value = jsonArgument(text, error);
    if (!value) return std::nullopt;
    if (!value->is_array()) {
        *error = QStringLiteral("REMINDERS-JSON is a list of reminders");
        return std::nullopt;
    }
    QList<Reminder> list;
    for (const Json& item : *value) {
        QString why;
        const auto reminder = Reminder::fromJson(item, now, LocalZone::system(), &why);
        if (!reminder) {
            *error = QStringLiteral("a reminder does not read: ") + why;
            return std::nullopt;
        }
        list.append(*reminder);
    }
    return list;
}

// Keeps the order of the group, so the output also shows how the reminders were sorted.
Json idsOf(const QList<Reminder>& group) {
    Json ids = Json::array();
    for (const Reminder& r : group) ids.push_back(json::fromQString(r.id()));
    return ids;
}

// The list's header, sections and tiles for these reminders at --now.
int runList(const ProbeArgs& args) {
    const QString usage = QStringLiteral("usage: screens-probe list --now LOCAL [--24h] [--name NAME] REMINDERS-JSON");
    if (args.positional.size() != 1) return fail(usage);
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    const auto reminders = remindersArgument(args.positional.first(), *now, &error);
    if (!reminders) return fail(error);
    const ClockMode mode = clockModeFrom(args);
    const ReminderGroups groups = groupReminders(*reminders, *now);

    Json out = Json::object();
    out["greeting"] = json::fromQString(listGreeting(args.option(QStringLiteral("--name"))));
    out["status"] = json::fromQString(listStatusLine(groups, *now));
    out["today"] = idsOf(groups.today);
    out["upcoming"] = idsOf(groups.upcoming);
    out["done"] = idsOf(groups.done);
    Json tiles = Json::array();
    // Tiles form one flat list in section order. With two reminders today, none upcoming and one
    // done, the third tile is the done one. Pointers are used because an initializer list of QList
    // values would hold copies.
    for (const QList<Reminder>* group : {&groups.today, &groups.upcoming, &groups.done}) {
        for (const Reminder& r : *group) {
            Json tile = Json::object();
            tile["id"] = json::fromQString(r.id());
            tile["subtitle"] = json::fromQString(tileSubtitle(r, *now, mode));
            Json badges = Json::array();
            for (const TileBadge badge : tileBadges(r, *now)) badges.push_back(json::fromQString(badgeText(badge)));
            tile["badges"] = std::move(badges);
            tile["ring"] = json::fromQString(ringColourName(tileRing(r, *now)));
            tiles.push_back(std::move(tile));
        }
    }
    out["tiles"] = std::move(tiles);
    printJson(out);
    return 0;
}

// What completing the reminder says; the random cheer shows as "…".
int runCompleteMessage(const ProbeArgs& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: screens-probe complete-message --now LOCAL REMINDER-JSON"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    const auto value = jsonArgument(args.positional.first(), &error);
    if (!value) return fail(error);
    const auto before = Reminder::fromJson(*value, *now, LocalZone::system(), &error);
    if (!before) return fail(QStringLiteral("the reminder does not read: ") + error);
    // As the scheduler marks it done: a repeating reminder moves on to its
    // next time after the later of its due time and now, else it completes.
    const auto next = before->repeat().kind() == RepeatKind::none
                          ? std::nullopt
                          : nextOccurrence(before->repeat(), before->due(), std::max(before->due(), *now));
    // Taking the later of due and now covers both directions. A daily 09:00 reminder due Monday
    // and completed Wednesday at 10:00 moves to Thursday 09:00; completed Monday at 08:00 it moves
    // to Tuesday, not back to the same Monday. With no next time, completedAt is set instead. Both
    // branches clear the snooze, which would otherwise carry over from the old occurrence.
    const Reminder after = next ? before->copyWith({.due = *next, .clearSnoozedUntil = true})
                                : before->copyWith({.completedAt = *now, .clearSnoozedUntil = true});
    Json out = Json::object();
    // The message gets the reminder from before and after the change; copyWith built a new one, so
    // before still holds the old due time.
    out["text"] = json::fromQString(completedMessage(*before, after, *now, QStringLiteral("…")));
    printJson(out);
    return 0;
}

int runSnoozeMessage(const ProbeArgs& args) {
    bool ok = false;
    // With a wrong argument count ok stays false, so that case shares the usage message below.
    // toLongLong also clears ok for text such as "5.5" and for numbers too large for 64 bits.
    const qint64 minutes = args.positional.size() == 1 ? args.positional.first().toLongLong(&ok) : 0;
    // Zero is allowed. The upper limit of ten million minutes is about 19 years.
    if (!ok || minutes < 0 || minutes > 10'000'000)
        return fail(QStringLiteral("usage: screens-probe snooze-message MINUTES (a whole number, 0 or more)"));
    Json out = Json::object();
    out["text"] = json::fromQString(snoozedMessage(std::chrono::minutes(minutes)));
    printJson(out);
    return 0;
}

// Each command names just the options it reads; snooze-message needs no clock and so lists none.
[[maybe_unused]] const bool registeredList = registerProbeCommand("list", &runList, {"--now", "--name"}, {"--24h"});
[[maybe_unused]] const bool registeredComplete =
    registerProbeCommand("complete-message", &runCompleteMessage, {"--now"});
[[maybe_unused]] const bool registeredSnooze = registerProbeCommand("snooze-message", &runSnoozeMessage);

}  // namespace
}  // namespace zivo::screens_probe

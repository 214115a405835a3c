/*
 * Turns reminders and their groups into what the list shows: the greeting, the status line, tile
 * subtitles, badges, ring colours and the messages after an action. The functions share no state.
 * Those that depend on the time take `now` from the caller, so one value passed to all of them
 * keeps a tile's subtitle, badges and ring in agreement. Days and times go through formatDay and
 * formatDue, so the list words a day the same way throughout.
 */
#include "app/reminders/wording/reminder_list_wording.h"

#include "app/reminders/plan/buddy_lines.h"

namespace zivo::reminders {
namespace {

// The title goes in as it is: quotes inside it are not escaped, and an empty title leaves a bare
// pair of quotes.
QString quoted(const QString& title) {
    return QLatin1Char('"') + title + QLatin1Char('"');
}

// The comparison is strict, so a snooze that ends exactly at `now` no longer counts. The presence
// test has to come first because it guards the dereference.
bool snoozedPast(const Reminder& reminder, LocalDateTime now) {
    return reminder.snoozedUntil() && *reminder.snoozedUntil() > now;
}

}  // namespace

// With no default label, a compiler that warns about unhandled enumerators can point here when a
// colour is added. The return after the switch also covers a value outside the enum.
QString ringColourName(RingColour colour) {
    switch (colour) {
        case RingColour::coral:
            return QStringLiteral("coral");
        case RingColour::violet:
            return QStringLiteral("violet");
        case RingColour::teal:
            return QStringLiteral("teal");
        case RingColour::outline:
            break;
    }
    return QStringLiteral("outline");
}

QString badgeText(TileBadge badge) {
    switch (badge) {
        case TileBadge::overdue:
            return QStringLiteral("Overdue");
        case TileBadge::snoozed:
            return QStringLiteral("Snoozed");
        case TileBadge::alarm:
            break;
    }
    return QStringLiteral("Alarm");
}

// A missing name becomes an empty string first, so it takes the same path as a blank one.
QString listGreeting(const std::optional<QString>& userName) {
    const QString name = userName.value_or(QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("Hi there!") : QStringLiteral("Hi ") + name + QLatin1Char('!');
}

QString listStatusLine(const ReminderGroups& groups, LocalDateTime now, const ListSaveStatus& saving) {
    // Built even for zero changes, but each use below is guarded by `unsavedChanges > 0`, so "0
    // changes" never appears.
    const QString unsaved = saving.unsavedChanges == 1
                                ? QStringLiteral("1 change not saved yet")
                                : QStringLiteral("%1 changes not saved yet").arg(saving.unsavedChanges);
    // Checked before any counting: the sentence about the file takes the place of the counts, and
    // only the unsaved changes may follow it.
    if (!saving.unreadable.isEmpty())
        return saving.unsavedChanges > 0 ? saving.unreadable + QStringLiteral(" · ") + unsaved : saving.unreadable;
    const QString tail = saving.unsavedChanges > 0 ? QStringLiteral(" · ") + unsaved : QString();
    const qsizetype count = groups.today.size();
    if (count == 0) {
        // A non-empty tail means something is still unsaved, so the plain wording is used and " ·
        // " follows it directly.
        if (!tail.isEmpty())
            return (groups.upcoming.isEmpty() ? QStringLiteral("Nothing planned")
                                              : QStringLiteral("Nothing left today")) +
                   tail;
        return groups.upcoming.isEmpty() ? QStringLiteral("Nothing planned. Lucky you!")
                                         : QStringLiteral("Nothing left today. Nice!");
    }
    QString line =
        QString::number(count) + (count == 1 ? QStringLiteral(" thing today") : QStringLiteral(" things today"));
    // Counts only inside today's group, so the overdue number can't exceed the count written
    // before it.
    const auto overdue =
        std::count_if(groups.today.begin(), groups.today.end(), [now](const Reminder& r) { return r.isOverdue(now); });
    if (overdue > 0) line += QStringLiteral(", ") + QString::number(overdue) + QStringLiteral(" overdue");
    return line + tail;
}

// Completion is tested first, so a completed reminder shows its completion day and no time,
// whatever its due or snooze says. The rule is added in both cases.
QString tileSubtitle(const Reminder& reminder, LocalDateTime now, ClockMode mode, const LocalZone& zone) {
    QString text = reminder.completedAt() ? QStringLiteral("Done ") + formatDay(*reminder.completedAt(), now).toLower()
                                          : formatDue(reminder.effectiveTime(), now, mode, zone);
    if (reminder.repeat().kind() != RepeatKind::none) text += QStringLiteral(" · ") + reminder.repeat().label();
    return text;
}

// Overdue and snoozed exclude each other, so a tile carries at most two badges, with the alarm
// last.
QList<TileBadge> tileBadges(const Reminder& reminder, LocalDateTime now) {
    QList<TileBadge> badges;
    const bool snoozed = snoozedPast(reminder, now);
    if (reminder.isOverdue(now) && !snoozed) badges.append(TileBadge::overdue);
    if (snoozed) badges.append(TileBadge::snoozed);
    if (reminder.isAlarm()) badges.append(TileBadge::alarm);
    return badges;
}

// The order of the tests is the precedence: completed beats overdue, and overdue beats repeating,
// so an overdue daily reminder is coral and not teal.
RingColour tileRing(const Reminder& reminder, LocalDateTime now) {
    if (reminder.isCompleted()) return RingColour::outline;
    if (reminder.isOverdue(now)) return RingColour::coral;
    return reminder.repeat().kind() == RepeatKind::none ? RingColour::violet : RingColour::teal;
}

QString completedMessage(const Reminder& before, const std::optional<Reminder>& after, LocalDateTime now,
                         const QString& doneLine) {
    // A rule with no next time is completed like a one-off reminder.
    if (before.repeat().kind() == RepeatKind::none || (after && after->isCompleted()))
        return doneLine + QLatin1Char(' ') + quoted(before.title()) + QStringLiteral(" is done.");
    // With the stored reminder gone, the old due time stands in: a daily one due today at 08:00
    // then gives "Done! See you today."
    const LocalDateTime next = after ? after->due() : before.due();
    return QStringLiteral("Done! See you ") + formatDay(next, now).toLower() + QLatin1Char('.');
}

QString snoozedMessage(Microseconds duration) {
    return QStringLiteral("Snoozed for ") + BuddyLines::formatMinutes(duration) + QLatin1Char('.');
}

QString deletedMessage(const QString& title) {
    return QStringLiteral("Deleted ") + quoted(title) + QLatin1Char('.');
}

}  // namespace zivo::reminders

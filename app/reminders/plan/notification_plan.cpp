/*
 * Works out which system notifications a reminder needs at a given moment. planNotifications()
 * adds the snooze first, then the mains, then the nudges, and finally sorts them by real time. For
 * repeating reminders the mains come from repeatingMains(), which also decides whether the system
 * may repeat each one by itself. Identifiers are a base derived from the reminder's id plus a
 * slot, so planning the same reminder again gives the same numbers.
 */
#include "app/reminders/plan/notification_plan.h"

#include "app/reminders/model/quiet_hours.h"
#include "app/reminders/model/recurrence.h"
#include "app/reminders/plan/notification_slots.h"
#include "app/reminders/plan/nudge_times.h"

#include <algorithm>
#include <optional>

namespace zivo::reminders {
namespace {

// A day of the month that some months lack cannot be repeated by the system;
// such a reminder is planned one occurrence at a time instead.
constexpr int kLastDayEveryMonthHas = 28;

// The rule's own day of the month wins; without one the due date's day counts.
int ruleDay(const Reminder& reminder) {
    return reminder.repeat().dayOfMonth().value_or(reminder.due().day());
}

}  // namespace

QList<RepeatingMain> repeatingMains(const Reminder& reminder, LocalDateTime reference, const QuietHours& quietHours,
                                    const LocalZone& zone) {
    const Repeat& rule = reminder.repeat();
    const bool alarm = reminder.isAlarm();
    // Passes a missing occurrence through unchanged, so the callers need a single test before
    // adding a main.
    const auto adjusted = [&](std::optional<LocalDateTime> t) -> std::optional<LocalDateTime> {
        if (!t) return std::nullopt;
        return quietHours.adjust(*t, alarm);
    };

    QList<RepeatingMain> mains;
    switch (rule.kind()) {
        case RepeatKind::none:
            break;
        case RepeatKind::daily:
            if (const auto at = adjusted(nextOccurrence(rule, reminder.due(), reference, zone)))
                mains.append({*at, RepeatMatch::time, 0});
            break;
        case RepeatKind::weekdays:
        case RepeatKind::customDays: {
            QList<int> days = rule.kind() == RepeatKind::weekdays ? QList<int>{1, 2, 3, 4, 5} : rule.days();
            std::sort(days.begin(), days.end());
            for (const int day : days) {
                // Each day is asked for as a rule of its own, which gives every weekday its own
                // next occurrence and weekly repetition. Days 1 and 3 take slots 0 and 2; day 7
                // takes slot 6, just below the snooze slot.
                const auto at = adjusted(nextOccurrence(Repeat::customDays({day}), reminder.due(), reference, zone));
                if (at) mains.append({*at, RepeatMatch::dayOfWeekAndTime, day - 1});
            }
            break;
        }
        case RepeatKind::weekly:
            if (const auto at = adjusted(nextOccurrence(rule, reminder.due(), reference, zone)))
                mains.append({*at, RepeatMatch::dayOfWeekAndTime, 0});
            break;
        case RepeatKind::monthly:
            if (const auto at = adjusted(nextOccurrence(rule, reminder.due(), reference, zone))) {
                // Both days are tested because they can differ: a rule for day 31 is planned
                // singly even if this occurrence falls on the 28th, and so is a rule for day 28 if
                // leaving quiet hours moves it to the 29th.
                const bool lacking = ruleDay(reminder) > kLastDayEveryMonthHas || at->day() > kLastDayEveryMonthHas;
                mains.append({*at, lacking ? RepeatMatch::none : RepeatMatch::dayOfMonthAndTime, 0});
            }
            break;
        case RepeatKind::yearly:
            if (const auto at = adjusted(nextOccurrence(rule, reminder.due(), reference, zone))) {
                // 29 February is missing from most years, so it is planned singly whether it comes
                // from the rule or from the adjusted time.
                const bool leapDay =
                    (reminder.due().month() == 2 && ruleDay(reminder) == 29) || (at->month() == 2 && at->day() == 29);
                mains.append({*at, leapDay ? RepeatMatch::none : RepeatMatch::dateAndTime, 0});
            }
            break;
    }
    // An occurrence the clocks skip comes later that day only; repeated by
    // the system it would keep that later time on every following day, so it
    // is planned once and the next one when the reminder is next planned.
    for (RepeatingMain& main : mains) {
        // resolve() changes only a skipped time: in New York 02:30 on 8 March 2026 becomes 03:30.
        // The main keeps 02:30 as written and loses just its repetition.
        if (zone.resolve(main.at) != main.at) main.match = RepeatMatch::none;
    }
    return mains;
}

QList<PlannedNotification> planNotifications(const Reminder& reminder, BuddyLines& lines, LocalDateTime now,
                                             const BuddySettings& settings, const LocalZone& zone) {
    QList<PlannedNotification> plan;
    if (reminder.isCompleted()) return plan;

    const QuietHours quiet = QuietHours::fromSettings(settings);
    const bool alarm = reminder.isAlarm();
    const bool repeating = reminder.repeat().kind() != RepeatKind::none;
    // A snooze that has run out counts as none, so the mains and nudges are planned from the due
    // time again.
    const std::optional<LocalDateTime> snoozedUntil =
        reminder.snoozedUntil() && zone.isAfter(*reminder.snoozedUntil(), now) ? reminder.snoozedUntil() : std::nullopt;
    const int base = notification_slots::baseFor(reminder.id());

    const auto planned = [&](NotificationKind kind, int slot, LocalDateTime time, RepeatMatch match, int level,
                             QString body) {
        return PlannedNotification{base + slot,      reminder.id(),   kind,  time, match,
                                   reminder.title(), std::move(body), level, alarm};
    };
    // A function rather than a stored text, so each notification draws its own greeting.
    const auto spoken = [&] { return lines.reminderSpeech(reminder.title(), settings.userName()); };

    if (snoozedUntil) {
        plan.append(planned(NotificationKind::snooze, notification_slots::kSnoozeSlot, *snoozedUntil, RepeatMatch::none,
                            0, spoken()));
    }

    std::optional<LocalDateTime> firstMain;
    if (!repeating) {
        const LocalDateTime at = quiet.adjust(reminder.due(), alarm);
        // A running snooze stands in for the single main, and a due time already past is not
        // announced again.
        if (!snoozedUntil && zone.isAfter(at, now))
            plan.append(planned(NotificationKind::main, 0, at, RepeatMatch::none, 0, spoken()));
    } else {
        // Counting from the end of a running snooze leaves out occurrences that would fall before
        // it.
        for (const RepeatingMain& main : repeatingMains(reminder, snoozedUntil.value_or(now), quiet, zone)) {
            plan.append(planned(NotificationKind::main, main.slot, main.at, main.match, 0, spoken()));
            // Weekday mains arrive in weekday order, not in time order: on a Wednesday, next
            // Monday's comes before this Friday's. The earliest has to be searched for.
            if (!firstMain || zone.isAfter(*firstMain, main.at)) firstMain = main.at;
        }
    }

    // Nudges follow the snooze while one is running, otherwise the due time moved out of quiet
    // hours.
    const LocalDateTime nudgeBase = snoozedUntil ? *snoozedUntil : quiet.adjust(reminder.due(), alarm);
    QList<NudgeTime> nudges = nudgeTimes(nudgeBase, alarm, now, quiet, zone);
    if (!zone.isAfter(nudgeBase, now)) {
        // Past due: the nudges already delivered are not planned again.
        nudges.removeIf([&](const NudgeTime& n) { return n.level <= reminder.nudgeCount(); });
    }
    // When no nudge is left for the due time, they follow the earliest coming main instead. A
    // daily reminder due at 09:00 and planned at 09:20 has passed 09:05, 09:10 and 09:15, so its
    // nudges go to the next occurrence.
    if (nudges.isEmpty() && !snoozedUntil && repeating && firstMain)
        nudges = nudgeTimes(*firstMain, alarm, now, quiet, zone);
    for (const NudgeTime& n : nudges) {
        // Levels 1 to 3 land in slots 8 to 10, right after the snooze slot.
        plan.append(planned(NotificationKind::nudge, notification_slots::kSnoozeSlot + n.level, n.at, RepeatMatch::none,
                            n.level, lines.nudge(n.level, reminder.title())));
    }

    // In real time: across the autumn change a later notification may show an
    // earlier wall time.
    std::stable_sort(plan.begin(), plan.end(), [&](const PlannedNotification& a, const PlannedNotification& b) {
        // True only if a comes strictly before b; equal instants compare false both ways, which
        // lets the stable sort keep their order.
        return zone.isAfter(b.time, a.time);
    });
    return plan;
}

}  // namespace zivo::reminders

/*
 * Checks how groupReminders splits a list into today, upcoming and done, and how it orders each
 * group. Each case passes a fixed now and a zone and compares the titles that come back, in order.
 * A completed reminder goes to done; otherwise the snoozed time, or without one the due time,
 * decides the day, and overdue ones count as today.
 */
#include "app/reminders/model/reminder_groups.h"
#include "testing/app/wall_time.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

Reminder reminder(const char* title, const char* due) {
    return Reminder{QString::fromUtf8(title), QString::fromUtf8(title), {}, wall(due),
                    Repeat::none(),           wall("2026-06-01T00:00")};
}

QStringList titles(const QList<Reminder>& reminders) {
    QStringList out;
    for (const Reminder& r : reminders) out.append(r.title());
    return out;
}

TEST(ReminderGroups, SectionsAndOrder) {
    const LocalDateTime now = wall("2026-06-17T15:00");
    const QList<Reminder> reminders{
        reminder("tomorrow midnight", "2026-06-18T00:00"),
        reminder("b same time", "2026-06-17T18:00"),
        reminder("yesterday", "2026-06-16T09:00"),
        reminder("a same time", "2026-06-17T18:00"),
        reminder("B same time", "2026-06-17T18:00"),
        reminder("snoozed to tomorrow", "2026-06-17T09:00").copyWith({.snoozedUntil = wall("2026-06-18T08:00")}),
        reminder("snoozed to tonight", "2026-06-20T09:00")
            .copyWith({.snoozedUntil = wall("2026-06-17T23:59:59.999999")}),
        reminder("done early", "2026-06-10T09:00").copyWith({.completedAt = wall("2026-06-10T09:05")}),
        reminder("done late", "2026-06-18T09:00").copyWith({.completedAt = wall("2026-06-17T14:00")}),
    };
    const ReminderGroups groups = groupReminders(reminders, now, LocalZone::utc());
    // Three reminders share 18:00, so the title decides: "B" (0x42) comes before "a" (0x61) and
    // "b" (0x62), which a case-blind sort would not give.
    EXPECT_EQ(titles(groups.today), (QStringList{u"yesterday"_qs, u"B same time"_qs, u"a same time"_qs,
                                                 u"b same time"_qs, u"snoozed to tonight"_qs}));
    // Midnight already belongs to the 18th, while a snooze to 23:59:59.999999 is still today.
    EXPECT_EQ(titles(groups.upcoming), (QStringList{u"tomorrow midnight"_qs, u"snoozed to tomorrow"_qs}));
    // Done runs latest first. "done late" is due on the 18th, yet completion keeps it out of
    // upcoming.
    EXPECT_EQ(titles(groups.done), (QStringList{u"done late"_qs, u"done early"_qs}));
    EXPECT_FALSE(groups.isEmpty());
    EXPECT_TRUE(groupReminders({}, now, LocalZone::utc()).isEmpty());
}

// A time the clocks skip sorts where it comes: on 8 March 2026 New York's
// 02:30 comes at 03:30, after 03:15; the next day it is 02:30 again.
TEST(ReminderGroups, ASkippedTimeSortsWhereItComes) {
    const LocalZone newYork{QTimeZone("America/New_York")};
    const QList<Reminder> spring{reminder("skipped 2:30", "2026-03-08T02:30"), reminder("3:15", "2026-03-08T03:15")};
    EXPECT_EQ(titles(groupReminders(spring, wall("2026-03-08T01:00"), newYork).today),
              (QStringList{u"3:15"_qs, u"skipped 2:30"_qs}));
    // With now on the evening of the 8th, both times fall on the next day and so in upcoming.
    const QList<Reminder> after{reminder("2:30", "2026-03-09T02:30"), reminder("3:15", "2026-03-09T03:15")};
    EXPECT_EQ(titles(groupReminders(after, wall("2026-03-08T20:00"), newYork).upcoming),
              (QStringList{u"2:30"_qs, u"3:15"_qs}));
}

TEST(ReminderGroups, TiesSortByUtf16CodeUnits) {
    // U+FF21 sorts after a surrogate pair in code-unit order, though its code
    // point is smaller.
    const QString fullwidthA = QString(QChar(0xFF21));
    // Surrogates lie in D800 to DFFF, below FF21, so the emoji comes first; a sort by code point
    // would reverse the pair.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QList<Reminder> reminders{
        Reminder{u"1"_qs, fullwidthA, {}, wall("2026-06-17T18:00"), Repeat::none(), wall("2026-06-01T00:00")},
        Reminder{u"2"_qs, emoji, {}, wall("2026-06-17T18:00"), Repeat::none(), wall("2026-06-01T00:00")},
    };
    EXPECT_EQ(titles(groupReminders(reminders, wall("2026-06-17T15:00"), LocalZone::utc()).today),
              (QStringList{emoji, fullwidthA}));
}

}  // namespace
}  // namespace zivo::reminders

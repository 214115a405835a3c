/*
 * Checks the words, badges and ring colours of the reminder list against reminders built by hand.
 * Nearly all tests look from the same moment, kListNow; the daylight-saving cases bring their own
 * `now` and zone. Status lines go through groupReminders first, so those tests also depend on how
 * reminders are sorted into today and upcoming, while the tile and message tests call the wording
 * functions directly.
 */
#include "app/reminders/wording/reminder_list_wording.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

// Friday 9 January 2026, late morning.
constexpr const char* kListNow = "2026-01-09T10:30";

// `id` also serves as the title, which is why the completed messages below quote it.
Reminder reminder(const char* id, const char* due, Repeat repeat = Repeat::none()) {
    return Reminder{QString::fromUtf8(id), QString::fromUtf8(id), {}, wall(due), repeat, wall("2026-01-01T00:00")};
}

// Grouping and wording get the same moment; with two different ones, a reminder could be grouped
// as upcoming and still be worded as overdue.
QString statusOf(const QList<Reminder>& reminders) {
    return listStatusLine(groupReminders(reminders, wall(kListNow), LocalZone::utc()), wall(kListNow));
}

TEST(ReminderListWording, StatusLineCountsTodayAndItsOverdue) {
    const Reminder passed = reminder("passed", "2026-01-09T09:00");
    const Reminder later = reminder("later", "2026-01-09T18:00");
    const Reminder yesterday = reminder("yesterday", "2026-01-08T18:00");
    const Reminder tomorrow = reminder("tomorrow", "2026-01-10T09:00");
    // copyWith changes only the fields named in the braces, so the due time stays 08:00. Once
    // completed, the reminder counts neither for today nor as upcoming: alone it gives "Nothing
    // planned".
    const Reminder done = reminder("done", "2026-01-09T08:00").copyWith({.completedAt = wall("2026-01-09T08:10")});
    // Due at 08:00 but snoozed until 11:00, half an hour after kListNow: it still counts as a
    // thing today, but not among the overdue.
    const Reminder snoozedLate =
        reminder("snoozed", "2026-01-09T08:00").copyWith({.snoozedUntil = wall("2026-01-09T11:00")});
    EXPECT_EQ(statusOf({}), u"Nothing planned. Lucky you!");
    EXPECT_EQ(statusOf({done}), u"Nothing planned. Lucky you!");
    // The upcoming reminder alone decides between "Nothing left today" and "Nothing planned".
    EXPECT_EQ(statusOf({tomorrow, done}), u"Nothing left today. Nice!");
    EXPECT_EQ(statusOf({later}), u"1 thing today");
    EXPECT_EQ(statusOf({passed}), u"1 thing today, 1 overdue");
    // Yesterday's overdue reminder counts today; a snooze into the future is
    // not overdue.
    EXPECT_EQ(statusOf({passed, later, yesterday, snoozedLate, tomorrow}), u"4 things today, 2 overdue");
}

TEST(ReminderListWording, StatusLineCountsChangesNotOnDiskAndNamesAFileThatCannotBeRead) {
    // Like statusOf, but with the save state passed on. In the calls below the first value is the
    // number of unsaved changes and the second the sentence about the file.
    const auto status = [](const QList<Reminder>& reminders, const ListSaveStatus& saving) {
        return listStatusLine(groupReminders(reminders, wall(kListNow), LocalZone::utc()), wall(kListNow), saving);
    };
    const Reminder later = reminder("later", "2026-01-09T18:00");
    const Reminder tomorrow = reminder("tomorrow", "2026-01-10T09:00");
    // One change takes the singular and two the plural. With nothing due today the cheer gives way
    // to the note about unsaved changes.
    EXPECT_EQ(status({later}, {1, {}}), u"1 thing today · 1 change not saved yet");
    EXPECT_EQ(status({tomorrow}, {2, {}}), u"Nothing left today · 2 changes not saved yet");
    EXPECT_EQ(status({}, {1, {}}), u"Nothing planned · 1 change not saved yet");
    const QString unreadable = QStringLiteral("Zivo can’t read your reminders file /d/zivo_data.json: it is a folder.");
    EXPECT_EQ(status({}, {0, unreadable}), unreadable);
    // The reminder due today is not counted here: the file's sentence replaces the count, and only
    // the unsaved change is added.
    EXPECT_EQ(status({later}, {1, unreadable}), unreadable + QStringLiteral(" · 1 change not saved yet"));
}

TEST(ReminderListWording, GreetingTrimsTheName) {
    EXPECT_EQ(listGreeting(u"  Ann "_qs), u"Hi Ann!");
    EXPECT_EQ(listGreeting(u"   "_qs), u"Hi there!");
    EXPECT_EQ(listGreeting(std::nullopt), u"Hi there!");
}

// One reminder and everything its tile shows, so a case also fixes how subtitle, badges and ring
// fit together.
struct TileCase {
    const char* name;
    Reminder reminder;
    const char* subtitle;
    QList<TileBadge> badges;
    RingColour ring;
};

// Makes a failing case show its name; GoogleTest would otherwise print the bytes of the struct.
void PrintTo(const TileCase& c, std::ostream* os) {
    *os << c.name;
}

class TileCases : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileCases, SubtitleBadgesAndRing) {
    const TileCase& c = GetParam();
    EXPECT_EQ(tileSubtitle(c.reminder, wall(kListNow), ClockMode::twelveHour), QString::fromUtf8(c.subtitle));
    EXPECT_EQ(tileBadges(c.reminder, wall(kListNow)), c.badges);
    EXPECT_EQ(tileRing(c.reminder, wall(kListNow)), c.ring);
}

// Seen from Friday 10:30. The overdue daily reminder is coral, so overdue beats repeating, and the
// completed daily one has the outline, so completed beats both. The snooze until 11:15 keeps the
// ring violet although 09:00 has passed. Once a snooze runs out, the subtitle still shows its
// time, 9:00, and not the due time, 8:00. Monday is three days ahead and goes by its name, while
// the year 9999 is written out because it isn't this year.
INSTANTIATE_TEST_SUITE_P(
    Tiles, TileCases,
    ::testing::Values(
        TileCase{"one-off later today", reminder("a", "2026-01-09T15:00"), "Today at 3:00 PM", {}, RingColour::violet},
        TileCase{
            "overdue", reminder("a", "2026-01-09T09:00"), "Today at 9:00 AM", {TileBadge::overdue}, RingColour::coral},
        TileCase{"overdue daily",
                 reminder("a", "2026-01-08T07:00", Repeat::daily()),
                 "Yesterday at 7:00 AM · Every day",
                 {TileBadge::overdue},
                 RingColour::coral},
        TileCase{"repeating ahead",
                 reminder("a", "2026-01-12T07:00", Repeat::weekdays()),
                 "Monday at 7:00 AM · Every weekday",
                 {},
                 RingColour::teal},
        // The snooze time beats the due time, and "Snoozed" beats "Overdue".
        TileCase{
            "snoozed past an overdue due",
            reminder("a", "2026-01-09T09:00").copyWith({.snoozedUntil = wall("2026-01-09T11:15"), .isAlarm = true}),
            "Today at 11:15 AM",
            {TileBadge::snoozed, TileBadge::alarm},
            RingColour::violet},
        TileCase{"snooze run out",
                 reminder("a", "2026-01-09T08:00").copyWith({.snoozedUntil = wall("2026-01-09T09:00")}),
                 "Today at 9:00 AM",
                 {TileBadge::overdue},
                 RingColour::coral},
        TileCase{"done today, daily",
                 reminder("a", "2026-01-09T08:00", Repeat::daily()).copyWith({.completedAt = wall("2026-01-09T08:05")}),
                 "Done today · Every day",
                 {},
                 RingColour::outline},
        TileCase{"done long ago",
                 reminder("a", "2025-12-01T08:00").copyWith({.completedAt = wall("2025-12-01T08:05")}),
                 "Done mon 1 dec 2025",
                 {},
                 RingColour::outline},
        TileCase{
            "year 9999", reminder("a", "9999-12-31T23:59"), "Fri 31 Dec 9999 at 11:59 PM", {}, RingColour::violet}));

// A daily reminder around the nights the clocks change: a time the clocks
// skip is shown as the time it comes, that day only, while the reminder keeps
// the time as written; the repeated hour keeps its wording, either showing.
struct ZonedTileCase {
    const char* zone;
    // A wall time without an offset, unlike `due`, which may carry one.
    const char* now;
    const char* due;  // with an offset: the second showing of a repeated hour
    ClockMode mode;
    const char* subtitle;
};

// Prints the zone, the due time and `now`, because several cases share a zone and a due time.
void PrintTo(const ZonedTileCase& c, std::ostream* os) {
    *os << c.zone << ' ' << c.due << " seen at " << c.now;
}

class ZonedTileCases : public ::testing::TestWithParam<ZonedTileCase> {};

TEST_P(ZonedTileCases, ShowTheTimeTheReminderComes) {
    const ZonedTileCase& c = GetParam();
    const LocalZone zone{QTimeZone(c.zone)};
    // Parsed in the case's own zone, so an offset in the text can pick the second showing of a
    // repeated hour.
    const std::optional<LocalDateTime> due = LocalDateTime::parse(QString::fromUtf8(c.due), zone);
    // Fatal, because `due` is dereferenced below.
    ASSERT_TRUE(due);
    const Reminder daily{u"a"_qs, u"Check"_qs, {}, *due, Repeat::daily(), wall("2026-01-01T00:00")};
    EXPECT_EQ(tileSubtitle(daily, wall(c.now), c.mode, zone), QString::fromUtf8(c.subtitle));
    // Wording the tile must not alter the reminder: a due time of 02:30 shown as 3:30 is still
    // stored as 02:30.
    EXPECT_EQ(daily.due().toString(), due->toString());
}

// In New York 02:30 on 8 March falls in the skipped hour and reads 3:30, both the evening before
// and at 04:00 that day, when it has passed. The day after, it reads 2:30 again; the June row has
// no clock change near it. On 1 November an offset of -05:00 picks the second 01:30, which is
// worded like the first. London does the same an hour earlier: 01:30 on 29 March reads 2:30.
INSTANTIATE_TEST_SUITE_P(DaylightSaving, ZonedTileCases,
                         ::testing::Values(
                             // New York skips 02:00-03:00 on 8 March 2026 and shows 01:00-02:00
                             // twice on 1 November.
                             ZonedTileCase{"America/New_York", "2026-03-07T20:00", "2026-03-08T02:30",
                                           ClockMode::twelveHour, "Tomorrow at 3:30 AM · Every day"},
                             ZonedTileCase{"America/New_York", "2026-03-07T20:00", "2026-03-08T02:30",
                                           ClockMode::twentyFourHour, "Tomorrow at 03:30 · Every day"},
                             ZonedTileCase{"America/New_York", "2026-03-08T04:00", "2026-03-08T02:30",
                                           ClockMode::twelveHour, "Today at 3:30 AM · Every day"},
                             ZonedTileCase{"America/New_York", "2026-03-08T20:00", "2026-03-09T02:30",
                                           ClockMode::twelveHour, "Tomorrow at 2:30 AM · Every day"},
                             ZonedTileCase{"America/New_York", "2026-06-16T20:00", "2026-06-17T02:30",
                                           ClockMode::twelveHour, "Tomorrow at 2:30 AM · Every day"},
                             ZonedTileCase{"America/New_York", "2026-10-31T20:00", "2026-11-01T01:30",
                                           ClockMode::twelveHour, "Tomorrow at 1:30 AM · Every day"},
                             ZonedTileCase{"America/New_York", "2026-11-01T01:40", "2026-11-01T01:30:00.000-05:00",
                                           ClockMode::twentyFourHour, "Today at 01:30 · Every day"},
                             // London skips 01:00-02:00 on 29 March 2026 and shows it twice on
                             // 25 October.
                             ZonedTileCase{"Europe/London", "2026-03-28T20:00", "2026-03-29T01:30",
                                           ClockMode::twelveHour, "Tomorrow at 2:30 AM · Every day"},
                             ZonedTileCase{"Europe/London", "2026-03-29T20:00", "2026-03-30T01:30",
                                           ClockMode::twelveHour, "Tomorrow at 1:30 AM · Every day"},
                             ZonedTileCase{"Europe/London", "2026-10-24T20:00", "2026-10-25T01:30",
                                           ClockMode::twelveHour, "Tomorrow at 1:30 AM · Every day"},
                             ZonedTileCase{"Europe/London", "2026-10-25T01:40", "2026-10-25T01:30:00.000+00:00",
                                           ClockMode::twelveHour, "Today at 1:30 AM · Every day"}));

TEST(ReminderListWording, CompletedMessages) {
    const LocalDateTime now = wall(kListNow);
    // A one-off reminder: the cheer comes first, then the quoted title.
    const Reminder once = reminder("Water the plants", "2026-01-09T09:00");
    EXPECT_EQ(completedMessage(once, once.copyWith({.completedAt = now}), now, u"High five!"_qs),
              u"High five! \"Water the plants\" is done.");
    const Reminder daily = reminder("Pills", "2026-01-09T08:00", Repeat::daily());
    // A repeating reminder is judged by the due time of the stored copy, the 10th, and the cheer
    // passed in is not used.
    EXPECT_EQ(completedMessage(daily, daily.copyWith({.due = wall("2026-01-10T08:00")}), now, u"High five!"_qs),
              u"Done! See you tomorrow.");
    const Reminder weekly = reminder("Bins", "2026-01-09T08:00", Repeat::weekly());
    // The next date is seven days ahead, one more than weekday names cover, so the day is written
    // as a date.
    EXPECT_EQ(completedMessage(weekly, weekly.copyWith({.due = wall("2026-01-16T08:00")}), now, {}),
              u"Done! See you fri 16 jan.");
    // Custom days without a day never come again: completed, told as done.
    const Reminder stuck = reminder("Stretch", "2026-01-09T08:00", Repeat::customDays({}));
    // The stored copy is completed, and that alone turns the wording of a repeating reminder into
    // the one-off form.
    EXPECT_EQ(completedMessage(stuck, stuck.copyWith({.completedAt = now}), now, u"High five!"_qs),
              u"High five! \"Stretch\" is done.");
    // Gone from the store meanwhile: the old due time.
    EXPECT_EQ(completedMessage(daily, std::nullopt, now, {}), u"Done! See you today.");
}

TEST(ReminderListWording, SnoozeAndDeleteMessages) {
    using std::chrono::minutes;
    // 125 minutes are two full hours and five left over. The next two cases leave out the part
    // that is zero, and a single hour takes the singular.
    EXPECT_EQ(snoozedMessage(minutes(125)), u"Snoozed for 2 hours 5 minutes.");
    EXPECT_EQ(snoozedMessage(minutes(10)), u"Snoozed for 10 minutes.");
    EXPECT_EQ(snoozedMessage(minutes(60)), u"Snoozed for 1 hour.");
    EXPECT_EQ(deletedMessage(u"Call mum"_qs), u"Deleted \"Call mum\".");
    // An empty title keeps its quotes, so the sentence holds its shape.
    EXPECT_EQ(deletedMessage(QString()), u"Deleted \"\".");
}

}  // namespace
}  // namespace zivo::reminders

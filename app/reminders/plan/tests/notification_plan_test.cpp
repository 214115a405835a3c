/*
 * Checks the whole notification plan of one reminder at a fixed now. The table test builds a
 * reminder from each row, plans it, flattens every planned notification into one line of text and
 * compares the lists, so order counts as much as content. The text test at the end covers what
 * those lines leave out: title, body, payload, alarm flag and toString. Both hand BuddyLines their
 * own picker and pass now in as a value, which makes the plans repeatable.
 */
#include "app/reminders/plan/notification_plan.h"
#include "app/reminders/plan/notification_slots.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace zivo::reminders {
namespace {

// One planned notification in a line: kind, slot, time, match, level.
QString describe(const PlannedNotification& p) {
    // Subtracting the reminder's base id leaves the slot, so rows need no hashed numbers. They
    // expect 7 for a snooze and 8 to 10 for nudges, which is the level plus 7. A weekday main
    // takes its ISO weekday minus one, so Monday is 0 and Saturday 5; mains that do not go by
    // weekday use 0.
    const int slot = p.id - notification_slots::baseFor(p.reminderId);
    // Sixteen characters reach to the minute, as in 2026-03-10T10:00, so seconds take no part in
    // the comparison.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(notificationKindName(p.kind))
        .arg(slot)
        .arg(p.time.toString().left(16), repeatMatchName(p.match))
        .arg(p.level);
}

// One reminder, the moment of planning and the lines expected from them. Rows are filled by
// position and stop at the last value they change, so a row that only needs quiet hours still
// spells out 0, nullptr and false first. A new field belongs at the end, or the later values of
// existing rows shift.
struct PlanCase {
    const char* name;
    // For a repeating reminder this is the anchor and may lie long before now: yearly from
    // 2025-06-01, planned on 2026-03-10, gives 2026-06-01. An anchor on 2024-02-29 falls on
    // 2027-02-28 in a common year.
    const char* due;
    // Decides the match of the mains. Daily expects time, weekday sets dayOfWeekAndTime, monthly
    // on the 15th dayOfMonthAndTime and an ordinary yearly date dateAndTime. Monthly on day 29 or
    // 31 and yearly from a leap day expect none, a single notification, as some months or years
    // lack that day.
    Repeat repeat;
    // Only later times are planned. A one-off due at 10:00 has its last nudge at 10:15, so at
    // 10:20 nothing is left.
    const char* now;
    // In time order. Nudges go with a single occurrence: the weekdays row has five mains but three
    // nudges, all after the first. Just past a daily time, the nudges still due come before
    // tomorrow's main, which gets none yet.
    QStringList expected;
    // Nudges already delivered for the occurrence in progress. Seven minutes past a 10:00 due
    // time, a count of 1 leaves 10:10 and 10:15, and a count of 2 leaves only 10:15. It does not
    // hold back a later occurrence or a pending snooze: with a count of 3 those still expect all
    // three.
    int nudgeCount = 0;
    // Null means not snoozed. A snooze still ahead becomes the base of the nudges, so 10:30 gives
    // 10:35, 10:40 and 10:45. One that has passed is ignored: with 10:05 at 10:07, the nudges
    // still count from the due time of 10:00.
    const char* snoozedUntil = nullptr;
    // An alarm keeps its own time and its nudges inside quiet hours, so a main at 23:00 stays at
    // 23:00.
    bool isAlarm = false;
    // A main that is no alarm moves to the end of the quiet hours and its nudges count from there:
    // 23:00 on the 11th becomes 07:00 on the 12th, then 07:05, 07:10 and 07:15. A snooze is not
    // moved, but its nudges inside the hours are dropped.
    bool quietHours = false;  // 22:00-07:00
    // Empties the plan even for a daily reminder whose time is still ahead.
    bool completed = false;
};

class NotificationPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(NotificationPlan, PlansWhatTheReminderNeedsNow) {
    const PlanCase& c = GetParam();
    // A completed row is completed at now itself. Wrapping the value in std::optional gives both
    // arms of each conditional a common type with nullopt.
    const Reminder reminder(QStringLiteral("r1"), QStringLiteral("Call mum"), QString(), wall(c.due), c.repeat,
                            wall("2026-01-01T00:00:00"), c.completed ? std::optional(wall(c.now)) : std::nullopt,
                            c.snoozedUntil ? std::optional(wall(c.snoozedUntil)) : std::nullopt, c.nudgeCount, {},
                            c.isAlarm);
    BuddySettings::Fields fields;
    // Only the switch is set here. The hours come from the defaults of the settings, so changing
    // those defaults changes what the quiet rows must expect.
    fields.quietHoursEnabled = c.quietHours;
    // The wording is not compared in the table, so the first line will do for each request.
    BuddyLines lines([](std::size_t) { return std::size_t{0}; });

    QStringList got;
    for (const auto& p : planNotifications(reminder, lines, wall(c.now), BuddySettings(fields)))
        got.append(describe(p));
    EXPECT_EQ(got, c.expected);
}

// 2026-03-10 is a Tuesday.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationPlan,
    ::testing::Values(
        PlanCase{"OneOffDueInAnHour",
                 "2026-03-10T10:00",
                 Repeat::none(),
                 "2026-03-10T09:00",
                 {"main 0 2026-03-10T10:00 none 0", "nudge 8 2026-03-10T10:05 none 1",
                  "nudge 9 2026-03-10T10:10 none 2", "nudge 10 2026-03-10T10:15 none 3"}},
        PlanCase{"SevenMinutesPastOneNudgeDelivered",
                 "2026-03-10T10:00",
                 Repeat::none(),
                 "2026-03-10T10:07",
                 {"nudge 9 2026-03-10T10:10 none 2", "nudge 10 2026-03-10T10:15 none 3"},
                 1},
        PlanCase{"SevenMinutesPastTwoNudgesDelivered",
                 "2026-03-10T10:00",
                 Repeat::none(),
                 "2026-03-10T10:07",
                 {"nudge 10 2026-03-10T10:15 none 3"},
                 2},
        PlanCase{"TwentyMinutesPast", "2026-03-10T10:00", Repeat::none(), "2026-03-10T10:20", {}},
        PlanCase{
            "Completed", "2026-03-10T10:00", Repeat::daily(), "2026-03-10T09:00", {}, 0, nullptr, false, false, true},
        PlanCase{"QuietHoursMoveTheMainAndNudges",
                 "2026-03-11T23:00",
                 Repeat::none(),
                 "2026-03-10T09:00",
                 {"main 0 2026-03-12T07:00 none 0", "nudge 8 2026-03-12T07:05 none 1",
                  "nudge 9 2026-03-12T07:10 none 2", "nudge 10 2026-03-12T07:15 none 3"},
                 0,
                 nullptr,
                 false,
                 true},
        PlanCase{"AnAlarmIgnoresQuietHours",
                 "2026-03-11T23:00",
                 Repeat::none(),
                 "2026-03-10T09:00",
                 {"main 0 2026-03-11T23:00 none 0", "nudge 8 2026-03-11T23:05 none 1",
                  "nudge 9 2026-03-11T23:10 none 2", "nudge 10 2026-03-11T23:15 none 3"},
                 0,
                 nullptr,
                 true,
                 true},
        PlanCase{"SnoozedOneOff",
                 "2026-03-10T09:00",
                 Repeat::none(),
                 "2026-03-10T10:00",
                 {"snooze 7 2026-03-10T10:30 none 0", "nudge 8 2026-03-10T10:35 none 1",
                  "nudge 9 2026-03-10T10:40 none 2", "nudge 10 2026-03-10T10:45 none 3"},
                 3,
                 "2026-03-10T10:30"},
        PlanCase{"SnoozeIntoQuietHoursKeepsItsTimeButDropsNudges",
                 "2026-03-10T21:00",
                 Repeat::none(),
                 "2026-03-10T23:00",
                 {"snooze 7 2026-03-10T23:30 none 0"},
                 0,
                 "2026-03-10T23:30",
                 false,
                 true},
        PlanCase{"SnoozedAlarmInQuietHoursKeepsNudges",
                 "2026-03-10T21:00",
                 Repeat::none(),
                 "2026-03-10T23:00",
                 {"snooze 7 2026-03-10T23:30 none 0", "nudge 8 2026-03-10T23:35 none 1",
                  "nudge 9 2026-03-10T23:40 none 2", "nudge 10 2026-03-10T23:45 none 3"},
                 0,
                 "2026-03-10T23:30",
                 true,
                 true},
        PlanCase{"ASnoozeThatHasPassedCountsForNothing",
                 "2026-03-10T10:00",
                 Repeat::none(),
                 "2026-03-10T10:07",
                 {"nudge 9 2026-03-10T10:10 none 2", "nudge 10 2026-03-10T10:15 none 3"},
                 1,
                 "2026-03-10T10:05"},
        PlanCase{"WeekdaysOneMainPerDay",
                 "2026-03-10T09:00",
                 Repeat::weekdays(),
                 "2026-03-10T08:00",
                 {"main 1 2026-03-10T09:00 dayOfWeekAndTime 0", "nudge 8 2026-03-10T09:05 none 1",
                  "nudge 9 2026-03-10T09:10 none 2", "nudge 10 2026-03-10T09:15 none 3",
                  "main 2 2026-03-11T09:00 dayOfWeekAndTime 0", "main 3 2026-03-12T09:00 dayOfWeekAndTime 0",
                  "main 4 2026-03-13T09:00 dayOfWeekAndTime 0", "main 0 2026-03-16T09:00 dayOfWeekAndTime 0"}},
        PlanCase{"WeekendDaysTakeSlotsFiveAndSix",
                 "2026-03-10T09:00",
                 Repeat::customDays({7, 6}),
                 "2026-03-10T12:00",
                 {"main 5 2026-03-14T09:00 dayOfWeekAndTime 0", "nudge 8 2026-03-14T09:05 none 1",
                  "nudge 9 2026-03-14T09:10 none 2", "nudge 10 2026-03-14T09:15 none 3",
                  "main 6 2026-03-15T09:00 dayOfWeekAndTime 0"},
                 3},
        PlanCase{
            "CustomDaysWithoutDaysHasNoOccurrence", "2026-03-10T08:00", Repeat::customDays({}), "2026-03-10T09:00", {}},
        PlanCase{"MonthlyOnTheFifteenthRepeatsBySystem",
                 "2026-03-15T10:00",
                 Repeat::monthly(),
                 "2026-03-10T09:00",
                 {"main 0 2026-03-15T10:00 dayOfMonthAndTime 0", "nudge 8 2026-03-15T10:05 none 1",
                  "nudge 9 2026-03-15T10:10 none 2", "nudge 10 2026-03-15T10:15 none 3"}},
        PlanCase{"MonthlyOnDay31IsPlannedOnce",
                 "2026-03-31T10:00",
                 Repeat::monthly(31),
                 "2026-03-30T09:00",
                 {"main 0 2026-03-31T10:00 none 0", "nudge 8 2026-03-31T10:05 none 1",
                  "nudge 9 2026-03-31T10:10 none 2", "nudge 10 2026-03-31T10:15 none 3"}},
        PlanCase{"MonthlyFallingOnThe29th",
                 "2026-03-29T10:00",
                 Repeat::monthly(),
                 "2026-03-10T09:00",
                 {"main 0 2026-03-29T10:00 none 0", "nudge 8 2026-03-29T10:05 none 1",
                  "nudge 9 2026-03-29T10:10 none 2", "nudge 10 2026-03-29T10:15 none 3"}},
        PlanCase{"YearlyBornOnLeapDay",
                 "2024-02-29T10:00",
                 Repeat::yearly(),
                 "2026-03-10T09:00",
                 {"main 0 2027-02-28T10:00 none 0", "nudge 8 2027-02-28T10:05 none 1",
                  "nudge 9 2027-02-28T10:10 none 2", "nudge 10 2027-02-28T10:15 none 3"}},
        PlanCase{"YearlyOrdinaryDate",
                 "2025-06-01T10:00",
                 Repeat::yearly(),
                 "2026-03-10T09:00",
                 {"main 0 2026-06-01T10:00 dateAndTime 0", "nudge 8 2026-06-01T10:05 none 1",
                  "nudge 9 2026-06-01T10:10 none 2", "nudge 10 2026-06-01T10:15 none 3"}},
        PlanCase{"DailyPassedWithAllNudgesDeliveredGetsTheNextOnes",
                 "2026-03-10T08:00",
                 Repeat::daily(),
                 "2026-03-10T09:00",
                 {"main 0 2026-03-11T08:00 time 0", "nudge 8 2026-03-11T08:05 none 1",
                  "nudge 9 2026-03-11T08:10 none 2", "nudge 10 2026-03-11T08:15 none 3"},
                 3},
        PlanCase{
            "DailyJustPastKeepsTheNudgesStillDue",
            "2026-03-10T08:00",
            Repeat::daily(),
            "2026-03-10T08:07",
            {"nudge 9 2026-03-10T08:10 none 2", "nudge 10 2026-03-10T08:15 none 3", "main 0 2026-03-11T08:00 time 0"},
            1},
        PlanCase{
            "SnoozedRepeatingCountsMainsFromTheSnooze",
            "2026-03-10T08:00",
            Repeat::daily(),
            "2026-03-10T08:20",
            {"snooze 7 2026-03-10T08:30 none 0", "nudge 8 2026-03-10T08:35 none 1", "nudge 9 2026-03-10T08:40 none 2",
             "nudge 10 2026-03-10T08:45 none 3", "main 0 2026-03-11T08:00 time 0"},
            0,
            "2026-03-10T08:30"},
        PlanCase{"QuietHoursMoveARepeatingMain",
                 "2026-03-10T23:30",
                 Repeat::daily(),
                 "2026-03-10T09:00",
                 {"main 0 2026-03-11T07:00 time 0", "nudge 8 2026-03-11T07:05 none 1",
                  "nudge 9 2026-03-11T07:10 none 2", "nudge 10 2026-03-11T07:15 none 3"},
                 0,
                 nullptr,
                 false,
                 true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(NotificationPlanTexts, TitlesStayAsStoredBodiesAreTheBuddysAndPayloadsTraceBack) {
    BuddySettings::Fields fields;
    fields.userName = QStringLiteral("Sam");
    // The spaces around the title are deliberate: they show where it is kept as stored and where
    // it is trimmed. The last argument makes this an alarm.
    const Reminder reminder(QStringLiteral("ab12"), QStringLiteral(" Call mum "), QString(), wall("2026-03-10T10:00"),
                            Repeat::none(), wall("2026-03-01T00:00"), std::nullopt, std::nullopt, 0, {}, true);
    // Index 3 is "Hey {name}!" among the intro lines and the fourth nudge line
    // does not exist, so nudges take the last of their level.
    BuddyLines lines([](std::size_t count) { return std::min<std::size_t>(3, count - 1); });
    const auto plan = planNotifications(reminder, lines, wall("2026-03-10T09:00"), BuddySettings(fields));
    // Stops the test here on a wrong count, since the checks below index into the list. Four is
    // the main plus three nudges, as the due time is an hour ahead.
    ASSERT_EQ(plan.size(), 4);
    for (const auto& p : plan) {
        EXPECT_EQ(p.title, QStringLiteral(" Call mum "));
        EXPECT_TRUE(p.isAlarm);
    }
    // The name fills the chosen intro line, and the title follows without its outer spaces. The
    // nudge body further down quotes the title with them.
    EXPECT_EQ(plan[0].body, QStringLiteral("Hey Sam! Call mum!"));
    EXPECT_EQ(plan[0].payload(), QStringLiteral(R"({"reminderId":"ab12","nudgeLevel":0,"kind":"main"})"));
    // The main comes first, so index 2 is the nudge of level 2.
    EXPECT_EQ(plan[2].body, QStringLiteral("Oi! \" Call mum \" is still not done!"));
    EXPECT_EQ(plan[2].payload(), QStringLiteral(R"({"reminderId":"ab12","nudgeLevel":2,"kind":"nudge"})"));
    // Only the start is compared, because the id that follows is derived from a hash of the
    // reminder's id.
    EXPECT_TRUE(plan[2].toString().startsWith(QStringLiteral("Planned(nudge, level 2, id ")));
}

}  // namespace
}  // namespace zivo::reminders

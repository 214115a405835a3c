/*
 * Checks the calendar arithmetic of recurrence with tables of wall times. The occurrence tests
 * pass UTC explicitly, so the expected values follow from the calendar and not from the zone of
 * the machine running them. To follow the cases by hand, take 30 January 2026 as a Friday and 17
 * June 2026 as a Wednesday. The helpers for month lengths, clamping and day counts are tested on
 * their own at the end.
 */
#include "app/reminders/model/recurrence.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

// `due` supplies the time of day and the starting point of the rule, `after` the bound the result
// must pass; `what` is printed when a case fails.
struct OccurrenceCase {
    const char* what;
    Repeat rule;
    const char* due;
    const char* after;
    const char* expected;  // nullptr: no occurrence
};

// A due time still ahead can be the answer even when it does not fit the rule: monthly on the
// 30th, due 15 January, gives the 15th first and the 30th only once the 15th has passed. Seconds
// depend on the kind: the weekly cases keep those of `due` (07:15:20), while daily and monthly
// drop them (10:00:45 becomes 10:00:00).
TEST(Recurrence, NextOccurrence) {
    // The rule's own day is applied afresh to each month: day 31 gives 28 February and then 31
    // March, where counting on from the shortened date would stay at 28. In the same way yearly 29
    // February falls on the 28th in 2025 to 2027 and returns to the 29th in 2028. The weekly rule
    // runs on Mondays: from Wednesday 17 June it reaches the 22nd, as it does from 07:00 on the
    // 22nd itself, but from exactly 07:15:20 that day it goes on to the 29th.
    const OccurrenceCase cases[] = {
        {"once", Repeat::none(), "2026-06-17T09:00", "2026-01-01T00:00", nullptr},
        {"weekdays after Friday's time", Repeat::weekdays(), "2026-01-30T09:00", "2026-01-30T09:00",
         "2026-02-02T09:00:00.000"},
        {"weekdays before Friday's time", Repeat::weekdays(), "2026-01-30T09:00", "2026-01-30T08:00",
         "2026-01-30T09:00:00.000"},
        {"custom days without days", Repeat::customDays({}), "2026-01-30T09:00", "2026-01-30T08:00", nullptr},
        {"custom Wednesday", Repeat::customDays({3}), "2026-01-30T09:00", "2026-01-30T09:00",
         "2026-02-04T09:00:00.000"},
        {"custom Sunday and Monday", Repeat::customDays({1, 7}), "2026-01-30T09:00", "2026-01-30T09:00",
         "2026-02-01T09:00:00.000"},
        {"daily drops seconds", Repeat::daily(), "2026-06-17T09:00:30.5", "2026-06-17T09:00:30.5",
         "2026-06-18T09:00:00.000"},
        {"daily due long ago, later today", Repeat::daily(), "2020-01-01T08:30", "2026-06-17T08:00",
         "2026-06-17T08:30:00.000"},
        {"daily due long ago, tomorrow", Repeat::daily(), "2020-01-01T08:30", "2026-06-17T12:00",
         "2026-06-18T08:30:00.000"},
        {"daily due ahead", Repeat::daily(), "2026-06-20T08:30", "2026-06-17T12:00", "2026-06-20T08:30:00.000"},
        {"weekly due ahead", Repeat::weekly(), "2026-06-20T08:30:15", "2026-06-17T12:00", "2026-06-20T08:30:15.000"},
        {"weekly due long ago", Repeat::weekly(), "2020-01-06T07:15:20", "2026-06-17T12:00", "2026-06-22T07:15:20.000"},
        {"weekly same weekday, earlier", Repeat::weekly(), "2020-01-06T07:15:20", "2026-06-22T07:00",
         "2026-06-22T07:15:20.000"},
        {"weekly exactly at", Repeat::weekly(), "2020-01-06T07:15:20", "2026-06-22T07:15:20",
         "2026-06-29T07:15:20.000"},
        {"monthly 31 into February", Repeat::monthly(31), "2026-01-31T10:00", "2026-01-31T10:00",
         "2026-02-28T10:00:00.000"},
        {"monthly 31 into March", Repeat::monthly(31), "2026-01-31T10:00", "2026-02-28T10:00",
         "2026-03-31T10:00:00.000"},
        {"monthly 31 in a leap year", Repeat::monthly(31), "2028-01-31T10:00", "2028-01-31T10:00",
         "2028-02-29T10:00:00.000"},
        {"monthly without day uses due's", Repeat::monthly(), "2026-02-28T10:00", "2026-02-28T10:00",
         "2026-03-28T10:00:00.000"},
        {"monthly 30 while due ahead", Repeat::monthly(30), "2026-01-15T10:00", "2026-01-01T00:00",
         "2026-01-15T10:00:00.000"},
        {"monthly 30 once due passed", Repeat::monthly(30), "2026-01-15T10:00", "2026-01-15T10:00",
         "2026-01-30T10:00:00.000"},
        {"monthly across the year end", Repeat::monthly(), "2025-11-30T10:00:45", "2025-12-30T10:00",
         "2026-01-30T10:00:00.000"},
        {"monthly due long ago", Repeat::monthly(5), "2020-03-05T18:00", "2026-06-17T12:00", "2026-07-05T18:00:00.000"},
        {"yearly Feb 29 in common year", Repeat::yearly(29), "2024-02-29T09:00", "2024-02-29T09:00",
         "2025-02-28T09:00:00.000"},
        {"yearly 2026", Repeat::yearly(29), "2024-02-29T09:00", "2025-02-28T09:00", "2026-02-28T09:00:00.000"},
        {"yearly 2027", Repeat::yearly(29), "2024-02-29T09:00", "2026-02-28T09:00", "2027-02-28T09:00:00.000"},
        {"yearly back to Feb 29", Repeat::yearly(29), "2024-02-29T09:00", "2027-02-28T09:00",
         "2028-02-29T09:00:00.000"},
        {"yearly later this year", Repeat::yearly(), "2020-11-02T07:00", "2026-06-17T12:00", "2026-11-02T07:00:00.000"},
        {"yearly already passed this year", Repeat::yearly(), "2020-03-02T07:00", "2026-06-17T12:00",
         "2027-03-02T07:00:00.000"},
    };
    for (const auto& c : cases) {
        const auto next = nextOccurrence(c.rule, wall(c.due), wall(c.after), LocalZone::utc());
        // A null expectation is compared with nullopt here, so wall() is not handed a null
        // pointer.
        if (!c.expected)
            EXPECT_EQ(next, std::nullopt) << c.what;
        else
            EXPECT_EQ(next, wall(c.expected)) << c.what;
    }
}

TEST(Recurrence, OccurrenceOnOrAfterCountsAnExactMatch) {
    const LocalZone utc = LocalZone::utc();
    EXPECT_EQ(occurrenceOnOrAfter(Repeat::daily(), wall("2026-06-10T08:30"), wall("2026-06-18T08:30"), utc),
              wall("2026-06-18T08:30"));
    // One microsecond past 08:30 is enough to miss that day's occurrence.
    EXPECT_EQ(occurrenceOnOrAfter(Repeat::daily(), wall("2026-06-10T08:30"), wall("2026-06-18T08:30:00.000001"), utc),
              wall("2026-06-19T08:30"));
    // 31 January 2026 is a Saturday, so the search passes over the weekend to Monday 2 February.
    EXPECT_EQ(occurrenceOnOrAfter(Repeat::weekdays(), wall("2026-01-30T09:00"), wall("2026-01-31T00:00"), utc),
              wall("2026-02-02T09:00"));
}

// Months outside 1..12 carry into the neighbouring years: 14 is February 2027 with 28 days, 0 is
// December 2025, -1 is November 2025. 1900 and 2000 cover the century rule, where only years
// divisible by 400 are leap years.
TEST(Recurrence, DaysInMonthNormalisesTheMonth) {
    struct Case {
        int year, month, days;
    } cases[] = {{2026, 2, 28},  {2024, 2, 29},  {1900, 2, 28},  {2000, 2, 29}, {2026, 4, 30},
                 {2026, 12, 31}, {2026, 13, 31}, {2026, 14, 28}, {2026, 0, 31}, {2026, -1, 30}};
    for (const auto& c : cases) EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// The month is normalised before the day is clamped: month 14 of 2026 becomes February 2027, and
// only then does 31 become 28. Day 0 is raised to 1 and does not step back into May.
TEST(Recurrence, ClampedDateKeepsHourAndMinuteOnly) {
    const LocalDateTime timeOf = wall("2020-05-05T10:45:33.25");
    EXPECT_EQ(clampedDate(2026, 2, 31, timeOf), wall("2026-02-28T10:45"));
    EXPECT_EQ(clampedDate(2026, 14, 31, timeOf), wall("2027-02-28T10:45"));
    EXPECT_EQ(clampedDate(2026, 6, 0, timeOf), wall("2026-06-01T10:45"));
    EXPECT_EQ(clampedDate(2026, 6, 15, timeOf), wall("2026-06-15T10:45"));
}

// Dates are compared, not elapsed time: two minutes across midnight count as 1 day, nearly 24
// hours within one date as 0, and going backwards gives a negative count.
TEST(Recurrence, CalendarDaysAndAddDays) {
    EXPECT_EQ(calendarDaysBetween(wall("2026-06-17T23:59"), wall("2026-06-18T00:01")), 1);
    EXPECT_EQ(calendarDaysBetween(wall("2026-06-17T00:01"), wall("2026-06-17T23:59")), 0);
    EXPECT_EQ(calendarDaysBetween(wall("2026-06-18T00:01"), wall("2026-06-17T23:59")), -1);
    // Only 364 and a half days pass here, yet the dates are 365 apart.
    EXPECT_EQ(calendarDaysBetween(wall("2025-01-01T12:00"), wall("2026-01-01T00:00")), 365);
    EXPECT_EQ(addDays(wall("2026-06-17T09:00:05.123456"), 1), wall("2026-06-18T09:00:05"));
    // addDays rolls over where clampedDate would clamp: 28 days from 31 January reach 28 February,
    // and the remaining two reach 2 March.
    EXPECT_EQ(addDays(wall("2026-01-31T09:00"), 30), wall("2026-03-02T09:00"));
    EXPECT_EQ(addDays(wall("2026-01-01T09:00"), -1), wall("2025-12-31T09:00"));
}

}  // namespace
}  // namespace zivo::reminders

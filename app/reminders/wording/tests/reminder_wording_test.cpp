/*
 * Pins the exact text reminders show for days, clock times, dates and birthdays. Each call passes
 * its own times, and its "now" where one is needed, so the results do not hang on the day the
 * tests run. The day and time tables go through parameterized suites, where a case struct carries
 * input and expected text to a single check; the remaining wordings have plain tests with a few
 * lines each.
 */
#include "app/reminders/wording/reminder_wording.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

// Friday 9 January 2026, late morning.
constexpr const char* kWordingNow = "2026-01-09T10:30:00.000";

// One row of the day table: the moment to word, the moment it is seen from, and the expected word
// in UTF-8.
struct DayCase {
    const char* time;
    const char* now;
    const char* day;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DayCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const DayCase& c, std::ostream* os) {
    *os << c.time << " seen from " << c.now;
}

class FormatDayCases : public ::testing::TestWithParam<DayCase> {};

TEST_P(FormatDayCases, CountsCalendarDays) {
    const DayCase& c = GetParam();
    EXPECT_EQ(formatDay(wall(c.time), wall(c.now)), QString::fromUtf8(c.day));
}

// Days are counted by calendar date, not by hours elapsed: 00:00 on the 10th is only 13.5 hours
// after 10:30 on the 9th, yet it is "Tomorrow". A bare weekday serves for dates up to six days
// ahead; at seven the same weekday comes round again, so Friday the 16th gets its date. The year
// joins only when it differs from that of now. In the last three rows the gaps are far below 24
// hours, so dividing elapsed time by a day would give zero.
INSTANTIATE_TEST_SUITE_P(
    Words, FormatDayCases,
    ::testing::Values(DayCase{"2026-01-09T23:59:00.000", kWordingNow, "Today"},
                      DayCase{"2026-01-10T00:00:00.000", kWordingNow, "Tomorrow"},
                      DayCase{"2026-01-08T23:00:00.000", kWordingNow, "Yesterday"},
                      DayCase{"2026-01-11T09:00:00.000", kWordingNow, "Sunday"},
                      DayCase{"2026-01-15T09:00:00.000", kWordingNow, "Thursday"},    // six days ahead
                      DayCase{"2026-01-16T09:00:00.000", kWordingNow, "Fri 16 Jan"},  // seven days ahead
                      DayCase{"2026-01-07T09:00:00.000", kWordingNow, "Wed 7 Jan"},   // two days back
                      DayCase{"2027-01-04T09:00:00.000", kWordingNow, "Mon 4 Jan 2027"},
                      DayCase{"2025-12-31T09:00:00.000", kWordingNow, "Wed 31 Dec 2025"},
                      // The night of the March change and of the October one.
                      DayCase{"2026-03-29T00:30:00.000", "2026-03-28T23:30:00.000", "Tomorrow"},
                      DayCase{"2026-03-30T00:00:00.000", "2026-03-29T03:00:00.000", "Tomorrow"},
                      DayCase{"2026-10-26T00:00:00.000", "2026-10-25T23:59:00.000", "Tomorrow"}));

struct TimeCase {
    const char* time;
    ClockMode mode;
    const char* text;
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.time << (c.mode == ClockMode::twentyFourHour ? " 24h" : " 12h");
}

class FormatTimeCases : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormatTimeCases, WritesTheClockOfTheMode) {
    const TimeCase& c = GetParam();
    EXPECT_EQ(formatTime(wall(c.time), c.mode), QString::fromUtf8(c.text));
}

// Midnight and noon are the edge cases: hour 0 is written 12 AM and hour 12 is 12 PM. Seconds are
// cut off rather than rounded, so 15:05:59 stays 3:05 PM. Only the 24-hour clock pads the hour,
// giving 07:05 against 9:30 AM.
INSTANTIATE_TEST_SUITE_P(BothClocks, FormatTimeCases,
                         ::testing::Values(TimeCase{"2026-01-09T00:00:00.000", ClockMode::twelveHour, "12:00 AM"},
                                           TimeCase{"2026-01-09T12:00:00.000", ClockMode::twelveHour, "12:00 PM"},
                                           TimeCase{"2026-01-09T15:05:59.000", ClockMode::twelveHour, "3:05 PM"},
                                           TimeCase{"2026-01-09T09:30:00.000", ClockMode::twelveHour, "9:30 AM"},
                                           TimeCase{"2026-01-09T23:59:00.000", ClockMode::twelveHour, "11:59 PM"},
                                           TimeCase{"2026-01-09T00:00:00.000", ClockMode::twentyFourHour, "00:00"},
                                           TimeCase{"2026-01-09T12:00:00.000", ClockMode::twentyFourHour, "12:00"},
                                           TimeCase{"2026-01-09T07:05:00.000", ClockMode::twentyFourHour, "07:05"},
                                           TimeCase{"2026-01-09T15:05:00.000", ClockMode::twentyFourHour, "15:05"}));

// The second case lies in another year, so the year has to survive in the day part before " at "
// and the time are added.
TEST(FormatDue, JoinsTheDayWordAndTheTime) {
    EXPECT_EQ(formatDue(wall("2026-01-10T09:00:00.000"), wall(kWordingNow), ClockMode::twelveHour),
              QStringLiteral("Tomorrow at 9:00 AM"));
    EXPECT_EQ(formatDue(wall("2027-02-01T18:30:00.000"), wall(kWordingNow), ClockMode::twentyFourHour),
              QStringLiteral("Mon 1 Feb 2027 at 18:30"));
}

// No "now" is passed here, so unlike formatDay the year cannot be left out for being the current
// one. Days below ten carry no leading zero.
TEST(FormatDate, AlwaysWritesTheYearAndTheBirthdayNever) {
    EXPECT_EQ(formatDate(wall("2026-01-09T00:00:00.000")), QStringLiteral("Fri 9 Jan 2026"));
    EXPECT_EQ(formatDate(wall("2030-12-25T00:00:00.000")), QStringLiteral("Wed 25 Dec 2030"));
    EXPECT_EQ(formatBirthday(wall("2026-01-09T00:00:00.000")), QStringLiteral("9 Jan"));
    EXPECT_EQ(formatBirthday(wall("1990-11-30T00:00:00.000")), QStringLiteral("30 Nov"));
}

// Minutes vanish only when they are zero, and otherwise keep two digits, as 9:05am shows. Hours 0
// and 12 both read as 12.
TEST(ShortTime, DropsZeroMinutesAndTheSpace) {
    EXPECT_EQ(shortTime(ClockTime(15, 0)), QStringLiteral("3pm"));
    EXPECT_EQ(shortTime(ClockTime(9, 5)), QStringLiteral("9:05am"));
    EXPECT_EQ(shortTime(ClockTime(0, 0)), QStringLiteral("12am"));
    EXPECT_EQ(shortTime(ClockTime(12, 30)), QStringLiteral("12:30pm"));
}

// The two English locales show that the country decides, not the language alone.
TEST(ClockModeFor, ThePosixLocaleCountsAsTwelveHour) {
    EXPECT_EQ(clockModeFor(QLocale::c()), ClockMode::twelveHour);
    EXPECT_EQ(clockModeFor(QLocale(QLocale::English, QLocale::UnitedStates)), ClockMode::twelveHour);
    EXPECT_EQ(clockModeFor(QLocale(QLocale::German, QLocale::Germany)), ClockMode::twentyFourHour);
    EXPECT_EQ(clockModeFor(QLocale(QLocale::English, QLocale::UnitedKingdom)), ClockMode::twentyFourHour);
}

}  // namespace
}  // namespace zivo::reminders

/*
 * Checks nextMatchingTime against a table in which each row gives a first time, a repeat rule, the
 * moment to search from and the expected answer. The times are read as local time, so the rows
 * hold in whatever zone the tests run.
 */
#include "platform/notifications/repeat_matching.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using zivo::platform::DateTimeComponents;
using zivo::platform::nextMatchingTime;

namespace {

QDateTime local(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// One row of the table; the name becomes the suffix of the test's name and so must be unique and
// made of characters that gtest allows.
struct Case {
    const char* name;
    const char* first;
    std::optional<DateTimeComponents> repeat;
    const char* after;
    const char* expected;  // nullptr: no next time
};

class RepeatMatching : public ::testing::TestWithParam<Case> {};

TEST_P(RepeatMatching, FindsNextMatchingTime) {
    const Case& c = GetParam();
    const auto next = nextMatchingTime(local(c.first), c.repeat, local(c.after));
    if (!c.expected) {
        EXPECT_FALSE(next.has_value());
    } else {
        // Stops here when there is no value, since the next line dereferences it.
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->toString(Qt::ISODate), local(c.expected).toString(Qt::ISODate));
    }
}

// A time equal to `after` counts as passed, hence the null answer for OneShotPassed and the next
// day for DailyTomorrow. In the weekly row, 2 March is a Monday and the search starts on Tuesday
// the 10th, so six days on gives the 16th. The monthly row skips February, which has no 31st, and
// the leap-day row finds no valid date in 2025 to 2027.
INSTANTIATE_TEST_SUITE_P(
    Table, RepeatMatching,
    ::testing::Values(Case{"OneShotAhead", "2026-03-10T09:00:00", std::nullopt, "2026-03-10T08:00:00",
                           "2026-03-10T09:00:00"},
                      Case{"OneShotPassed", "2026-03-10T09:00:00", std::nullopt, "2026-03-10T09:00:00", nullptr},
                      Case{"DailyLaterToday", "2026-03-01T09:00:00", DateTimeComponents::time, "2026-03-10T08:00:00",
                           "2026-03-10T09:00:00"},
                      Case{"DailyTomorrow", "2026-03-01T09:00:00", DateTimeComponents::time, "2026-03-10T09:00:00",
                           "2026-03-11T09:00:00"},
                      Case{"DailyKeepsWallClockOverDst", "2026-03-28T08:30:00", DateTimeComponents::time,
                           "2026-03-29T08:30:00", "2026-03-30T08:30:00"},
                      Case{"WeeklySameWeekday", "2026-03-02T09:00:00", DateTimeComponents::dayOfWeekAndTime,
                           "2026-03-10T12:00:00", "2026-03-16T09:00:00"},
                      Case{"MonthlySkipsShortMonths", "2026-01-31T10:00:00", DateTimeComponents::dayOfMonthAndTime,
                           "2026-01-31T10:00:00", "2026-03-31T10:00:00"},
                      Case{"YearlyLeapDay", "2024-02-29T10:00:00", DateTimeComponents::dateAndTime,
                           "2024-03-01T00:00:00", "2028-02-29T10:00:00"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

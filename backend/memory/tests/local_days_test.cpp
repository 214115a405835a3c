/*
 * Checks the conversion of epoch seconds to a local day and clock time, calendar arithmetic on day
 * strings, and the strict YYYY-MM-DD shape test.
 */
#include "backend/memory/local_days.h"

#include <gtest/gtest.h>

#include "backend/memory/tests/memory_fixture.h"

namespace zivo::memory {
namespace {

TEST(LocalDays, DayAndTimeAreLocal) {
    const double evening = localTime(2026, 3, 29, 23, 45);
    EXPECT_EQ(dayOf(evening), "2026-03-29");
    EXPECT_EQ(clockTimeOf(evening), "23:45");
    // Thirty minutes after 23:45 is 00:15, which belongs to the next day.
    EXPECT_EQ(dayOf(evening + 30 * 60), "2026-03-30");
}

TEST(LocalDays, CalendarArithmeticAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ(daysBefore("2026-03-01", 1), "2026-02-28");
    EXPECT_EQ(daysBefore("2024-03-01", 1), "2024-02-29");
    // Three days back from January 3 is December 31, and three more give the 28th.
    EXPECT_EQ(daysBefore("2026-01-03", 6), "2025-12-28");
    EXPECT_EQ(daysBefore("2026-05-31", 29), "2026-05-02");
    EXPECT_EQ(daysBefore("2026-05-31", 0), "2026-05-31");
    EXPECT_EQ(weekdayName("2026-12-13"), "Sunday");
    EXPECT_EQ(weekdayName("2024-02-29"), "Thursday");
}

TEST(LocalDays, DayShape) {
    EXPECT_TRUE(looksLikeDay("2026-05-01"));
    EXPECT_FALSE(looksLikeDay("2026-5-01"));
    EXPECT_FALSE(looksLikeDay("2026/05/01"));
    EXPECT_FALSE(looksLikeDay("2026-05-01T"));
}

}  // namespace
}  // namespace zivo::memory

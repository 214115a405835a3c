/*
 * Tests which days are kept and when old rows are removed. oldestKeptDay works out the limit, or
 * answers nothing if the last cleanup was today; cleanup applies it to the tables and returns how
 * many lines and items went. Since cleanup does its work once per local day, the tests move the
 * clock by passing in later times.
 */
#include "backend/memory/retention.h"

#include <gtest/gtest.h>

#include "backend/memory/memory_settings.h"
#include "backend/memory/tests/memory_fixture.h"

namespace zivo::memory {
namespace {

TEST(Retention, OldestKeptDay) {
    EXPECT_EQ(oldestKeptDay(std::nullopt, "2026-05-04", 1), "2026-05-04");
    EXPECT_EQ(oldestKeptDay(std::string("2026-05-03"), "2026-05-04", 7), "2026-04-28");
    // Today is one of the 30 days, so the limit is 29 days back from March 1, January 31. A last
    // cleanup dated after today does not block it.
    EXPECT_EQ(oldestKeptDay(std::string("2026-05-03"), "2026-03-01", 30), "2026-01-31");
    EXPECT_FALSE(oldestKeptDay(std::string("2026-05-04"), "2026-05-04", 7));
}

class Cleanup : public MemoryTest {};

TEST_F(Cleanup, RetentionOneDropsYesterdayAtTheFirstCleanupAfterMidnight) {
    saveSettings(db, {{"retention_days", 1}});
    const double lateEvening = localTime(2026, 5, 4, 23, 58);
    hear("send the invoice to sam", lateEvening, lateEvening);
    storeItem("2026-05-04", "task", "Send the invoice to Sam", lateEvening);
    EXPECT_EQ(cleanup(db, lateEvening + 60), 0);
    EXPECT_EQ(count("memory_segments"), 1);

    const double afterMidnight = localTime(2026, 5, 5, 0, 1);
    // The two are the line and the item, both of May 4.
    EXPECT_EQ(cleanup(db, afterMidnight), 2);
    EXPECT_EQ(count("memory_segments"), 0);
    EXPECT_EQ(count("memory_items"), 0);
}

TEST_F(Cleanup, ARetentionChangeWaitsForTheNextDay) {
    const double may4 = localTime(2026, 5, 4, 9);
    // Stores one line a day from May 4 back to April 15. From back = 4 on, the day of the month is
    // 34 - back, so 4 gives April 30 and 19 gives April 15.
    for (int back = 0; back < 20; ++back) {
        const double when = localTime(2026, 5, 4 - back, 9);
        db.run("INSERT INTO memory_segments (day, text, start, end, created) VALUES (?1, 'x y z', ?2, ?2, ?2)",
               std::string(back < 4 ? "2026-05-0" + std::to_string(4 - back) : "2026-04-" + std::to_string(34 - back)),
               when);
    }
    db.run("INSERT INTO memory_ai (day, count) VALUES ('2026-04-20', 3)");
    saveSettings(db, {{"retention_days", 30}});
    cleanup(db, may4);
    EXPECT_EQ(count("memory_segments"), 20);

    saveSettings(db, {{"retention_days", 7}});
    EXPECT_EQ(cleanup(db, may4 + 3600), 0) << "already cleaned today";
    EXPECT_EQ(count("memory_segments"), 20);

    cleanup(db, localTime(2026, 5, 5, 8));
    EXPECT_EQ(count("memory_segments"), 6) << "April 29 to May 4 remain; May 5 counts as today";
    EXPECT_EQ(count("memory_ai"), 0);
}

}  // namespace
}  // namespace zivo::memory

// The daylight-saving policy: a wall time in a spring-forward gap moves forward
// by the gap; a wall time in an autumn overlap takes the earlier instant.
// Checked in Europe/London explicitly, whatever TZ the run uses.

#include "app/base/clock.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/recurrence.h"
#include "app/reminders/plan/nudge_times.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

TEST(DstPolicy, WallTimesToInstants) {
    const LocalZone zone = london();
    struct Case {
        const char* wallTime;
        const char* utc;
    } cases[] = {
        {"2026-03-29T00:59:59", "2026-03-29T00:59:59"},  // before the gap, GMT
        {"2026-03-29T01:00", "2026-03-29T01:00"},        // in the gap: 02:00 BST
        {"2026-03-29T01:30", "2026-03-29T01:30"},        // in the gap: 02:30 BST
        {"2026-03-29T02:00", "2026-03-29T01:00"},        // first real BST minute
        {"2026-10-25T00:59", "2026-10-24T23:59"},        // before the overlap, BST
        {"2026-10-25T01:00", "2026-10-25T00:00"},        // overlap: the earlier (BST) instant
        {"2026-10-25T01:30", "2026-10-25T00:30"},
        {"2026-10-25T02:00", "2026-10-25T02:00"},  // after the overlap, GMT
        {"2026-06-17T09:00", "2026-06-17T08:00"},
        {"2026-01-17T09:00", "2026-01-17T09:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(zone.toInstant(wall(c.wallTime)), utcInstant(c.utc)) << c.wallTime;
}

TEST(DstPolicy, GapTimesMoveForwardOverlapTimesStay) {
    const LocalZone zone = london();
    EXPECT_EQ(zone.resolve(wall("2026-03-29T01:30")), wall("2026-03-29T02:30"));
    EXPECT_EQ(zone.resolve(wall("2026-03-29T01:00:00.000001")), wall("2026-03-29T02:00:00.000001"));
    EXPECT_EQ(zone.resolve(wall("2026-10-25T01:30")), wall("2026-10-25T01:30"));
    EXPECT_EQ(zone.dateTime(2026, 3, 29, 1, 15), wall("2026-03-29T02:15"));
    // Both instants of the overlap show the same wall time.
    EXPECT_EQ(zone.fromInstant(utcInstant("2026-10-25T00:30")), wall("2026-10-25T01:30"));
    EXPECT_EQ(zone.fromInstant(utcInstant("2026-10-25T01:30")), wall("2026-10-25T01:30"));
    // A stored wall time in the gap reads as the time the clock really showed.
    EXPECT_EQ(LocalDateTime::parse(u"2026-03-29T01:30:00.000", zone), wall("2026-03-29T02:30"));
}

TEST(DstPolicy, CalendarDaysKeepTheWallClockTime) {
    const LocalZone zone = london();
    EXPECT_EQ(addDays(wall("2026-03-28T08:30"), 1, zone), wall("2026-03-29T08:30"));
    EXPECT_EQ(addDays(wall("2026-10-24T08:30"), 1, zone), wall("2026-10-25T08:30"));
    // Only 23 real hours pass across the spring change.
    EXPECT_EQ(zone.toInstant(wall("2026-03-29T08:30")) - zone.toInstant(wall("2026-03-28T08:30")),
              std::chrono::hours{23});
    EXPECT_EQ(calendarDaysBetween(wall("2026-03-28T23:30"), wall("2026-03-29T00:30")), 1);
}

TEST(DstPolicy, DailyReminderKeepsItsTimeAcrossTheChange) {
    const LocalZone zone = london();
    EXPECT_EQ(nextOccurrence(Repeat::daily(), wall("2026-03-28T08:30"), wall("2026-03-28T08:30"), zone),
              wall("2026-03-29T08:30"));
    EXPECT_EQ(nextOccurrence(Repeat::daily(), wall("2026-10-24T08:30"), wall("2026-10-24T08:30"), zone),
              wall("2026-10-25T08:30"));
    // 01:30 does not exist on the change day; the day after is 01:30 again.
    EXPECT_EQ(nextOccurrence(Repeat::daily(), wall("2026-03-28T01:30"), wall("2026-03-28T01:30"), zone),
              wall("2026-03-29T02:30"));
    EXPECT_EQ(nextOccurrence(Repeat::daily(), wall("2026-03-28T01:30"), wall("2026-03-29T02:30"), zone),
              wall("2026-03-30T01:30"));
    // The same holds for a weekly rule passing through the gap.
    EXPECT_EQ(nextOccurrence(Repeat::weekly(), wall("2026-03-22T01:30"), wall("2026-03-22T02:00"), zone),
              wall("2026-03-29T02:30"));
    EXPECT_EQ(nextOccurrence(Repeat::weekly(), wall("2026-03-22T01:30"), wall("2026-03-29T02:30"), zone),
              wall("2026-04-05T01:30"));
}

TEST(DstPolicy, NudgesAreRealMinutesApart) {
    const LocalZone zone = london();
    const QuietHours off;
    const auto spring = nudgeTimes(wall("2026-03-29T00:55"), false, wall("2026-03-29T00:55"), off, zone);
    ASSERT_EQ(spring.size(), 3);
    EXPECT_EQ(spring[0].at, wall("2026-03-29T02:00"));
    EXPECT_EQ(spring[1].at, wall("2026-03-29T02:05"));
    EXPECT_EQ(spring[2].at, wall("2026-03-29T02:10"));
    // In the autumn overlap the clock goes back: the second nudge shows an
    // earlier wall time than the first, though it comes five minutes later.
    const auto autumn = nudgeTimes(wall("2026-10-25T01:50"), false, wall("2026-10-25T01:50"), off, zone);
    ASSERT_EQ(autumn.size(), 3);
    EXPECT_EQ(autumn[0].at, wall("2026-10-25T01:55"));
    EXPECT_EQ(autumn[1].at, wall("2026-10-25T01:00"));
    EXPECT_EQ(autumn[2].at, wall("2026-10-25T01:05"));
}

TEST(DstPolicy, FixedClockReadsWallTimesThroughItsZone) {
    FixedClock clock{wall("2026-10-25T01:30"), london()};
    EXPECT_EQ(clock.nowInstant(), utcInstant("2026-10-25T00:30"));
    clock.advance(std::chrono::hours{1});
    EXPECT_EQ(clock.now(), wall("2026-10-25T01:30"));
    clock.advance(std::chrono::hours{1});
    EXPECT_EQ(clock.now(), wall("2026-10-25T02:30"));
}

TEST(LocalZone, UnknownZoneFallsBackToUtc) {
    const LocalZone zone{QTimeZone("Not/AZone")};
    EXPECT_EQ(zone.toInstant(wall("2026-06-17T09:00")), utcInstant("2026-06-17T09:00"));
}

}  // namespace
}  // namespace zivo::reminders

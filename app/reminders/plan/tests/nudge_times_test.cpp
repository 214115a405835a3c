/*
 * Checks the nudge times derived from a base time: 5, 10 and 15 minutes after it, as levels 1 to
 * 3. A step is kept only if it lies after now and, unless the second argument is true, outside
 * quiet hours. Dropped steps do not renumber the others, so at 10:07 the first one left is still
 * level 2.
 */
#include "app/reminders/plan/nudge_times.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

TEST(NudgeTimes, FiveMinuteStepsAfterNowAndOutsideQuietHours) {
    const LocalZone utc = LocalZone::utc();
    const LocalDateTime base = wall("2026-06-17T10:00");
    const QuietHours off;
    // Starts between the second and third step, so 10:10 stays and 10:15 falls inside.
    const QuietHours fromTenTwelve{true, ClockTime(10, 12), ClockTime(11, 0)};

    EXPECT_EQ(nudgeTimes(base, false, wall("2026-06-17T09:00"), off, utc),
              (QList<NudgeTime>{
                  {wall("2026-06-17T10:05"), 1}, {wall("2026-06-17T10:10"), 2}, {wall("2026-06-17T10:15"), 3}}));
    EXPECT_EQ(nudgeTimes(base, false, wall("2026-06-17T10:07"), off, utc),
              (QList<NudgeTime>{{wall("2026-06-17T10:10"), 2}, {wall("2026-06-17T10:15"), 3}}));
    EXPECT_EQ(nudgeTimes(base, false, wall("2026-06-17T10:07"), fromTenTwelve, utc),
              (QList<NudgeTime>{{wall("2026-06-17T10:10"), 2}}));
    EXPECT_EQ(nudgeTimes(base, true, wall("2026-06-17T10:07"), fromTenTwelve, utc),
              (QList<NudgeTime>{{wall("2026-06-17T10:10"), 2}, {wall("2026-06-17T10:15"), 3}}));
    // A nudge exactly at now is not after it.
    EXPECT_EQ(nudgeTimes(base, false, wall("2026-06-17T10:15"), off, utc), QList<NudgeTime>{});
    // Seconds of the base are kept: five minutes is an exact duration.
    EXPECT_EQ(nudgeTimes(wall("2026-06-17T23:58:30"), false, wall("2026-06-17T23:00"), off, utc).first().at,
              wall("2026-06-18T00:03:30"));
}

}  // namespace
}  // namespace zivo::reminders

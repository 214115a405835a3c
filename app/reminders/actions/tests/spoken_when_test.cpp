/*
 * Pins the spoken due texts, the 12-hour clock and the helpers that read due times and repeat
 * words from an action. The spokenWhen tests pass the zone in, so their results do not hang on the
 * machine's own zone. The summer time cases hold both halves of the rule: calendar days choose the
 * wording, real time counts the minutes.
 */
#include "app/reminders/actions/spoken_when.h"
#include "app/reminders/actions/action_values.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

TEST(SpokenWhen, FromMinutesToDates) {
    struct Case {
        const char* now;
        const char* due;
        const char* said;
    };
    // The edges decide the wording: exactly 60 minutes gives the clock. 7 March 2026 is a
    // Saturday, so the 13th, six days on, is still a weekday name, and the 14th, seven days on,
    // becomes a date.
    const Case cases[] = {
        {"2026-03-10T16:58", "2026-03-10T17:00", "in 2 minutes"},
        {"2026-03-10T16:59", "2026-03-10T17:00", "in 1 minute"},
        {"2026-03-10T16:59:50", "2026-03-10T17:00", "in 1 minute"},    // under a minute still says one
        {"2026-03-10T16:00:20", "2026-03-10T17:00", "in 59 minutes"},  // 59.7 rounds to 60, kept below the hour
        {"2026-03-10T16:00:31", "2026-03-10T17:00", "in 59 minutes"},
        {"2026-03-10T16:00", "2026-03-10T17:00", "at 5 PM"},
        {"2026-03-10T10:00", "2026-03-10T17:30", "at 5:30 PM"},
        {"2026-03-10T18:00", "2026-03-10T17:00", "at 5 PM"},  // earlier today
        {"2026-03-10T23:50", "2026-03-11T00:05", "tomorrow at 12:05 AM"},
        {"2026-03-07T10:00", "2026-03-09T12:00", "on Monday at 12 PM"},
        {"2026-03-07T10:00", "2026-03-13T09:00", "on Friday at 9 AM"},
        {"2026-03-07T10:00", "2026-03-14T09:00", "on 14 March at 9 AM"},
        {"2026-03-07T10:00", "2026-03-06T09:00", "on 6 March at 9 AM"},  // in the past
        {"2026-12-31T10:00", "2027-01-01T09:00", "tomorrow at 9 AM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spokenWhen(wall(c.due), wall(c.now), LocalZone::utc()), QString::fromUtf8(c.said)) << c.due;
    }
}

TEST(SpokenWhen, DaysFollowTheCalendarAndMinutesTheClockAcrossSummerTime) {
    // London's clocks go from 01:00 to 02:00 on 29 March 2026.
    EXPECT_EQ(spokenWhen(wall("2026-03-29T09:00"), wall("2026-03-28T23:30"), london()), "tomorrow at 9 AM");
    // Seven calendar days apart, though less than seven full days pass, so it is a date and not a
    // weekday name.
    EXPECT_EQ(spokenWhen(wall("2026-04-04T09:00"), wall("2026-03-28T23:30"), london()), "on 4 April at 9 AM");
    // The clocks read 80 minutes apart, but the skipped hour leaves 20 real ones. In UTC all 80
    // minutes count, which is past the hour and gives the clock.
    EXPECT_EQ(spokenWhen(wall("2026-03-29T02:10"), wall("2026-03-29T00:50"), london()), "in 20 minutes");
    EXPECT_EQ(spokenWhen(wall("2026-03-29T02:10"), wall("2026-03-29T00:50"), LocalZone::utc()), "at 2:10 AM");
}

// A time the clocks skip is said as the time it comes, that night only; the
// repeated hour is said as written.
TEST(SpokenWhen, SaysTheTimeASkippedHourComes) {
    struct Case {
        const char* zone;
        const char* now;
        const char* due;
        const char* said;
    };
    // New York skips 02:00 to 03:00 on 8 March 2026, so 02:30 comes at 03:30, and from 01:45 that
    // is 45 real minutes. The next night and the June night have no change and keep the written
    // time.
    const Case cases[] = {
        {"America/New_York", "2026-03-07T20:00", "2026-03-08T02:30", "tomorrow at 3:30 AM"},
        {"America/New_York", "2026-03-08T00:30", "2026-03-08T02:30", "at 3:30 AM"},
        {"America/New_York", "2026-03-08T01:45", "2026-03-08T02:30", "in 45 minutes"},
        {"America/New_York", "2026-03-08T20:00", "2026-03-09T02:30", "tomorrow at 2:30 AM"},
        {"America/New_York", "2026-10-31T20:00", "2026-11-01T01:30", "tomorrow at 1:30 AM"},
        {"Europe/London", "2026-03-28T20:00", "2026-03-29T01:30", "tomorrow at 2:30 AM"},
        {"Europe/London", "2026-06-16T20:00", "2026-06-17T01:30", "tomorrow at 1:30 AM"},
        {"Europe/London", "2026-10-24T20:00", "2026-10-25T01:30", "tomorrow at 1:30 AM"},
    };
    for (const Case& c : cases) {
        const LocalZone zone{QTimeZone(c.zone)};
        EXPECT_EQ(spokenWhen(wall(c.due), wall(c.now), zone), QString::fromUtf8(c.said)) << c.zone << ' ' << c.due;
    }
}

// Hours 0 and 12 both read as 12; AM or PM tells them apart.
TEST(SpokenClock, TwelveHourClock) {
    EXPECT_EQ(spokenClock(wall("2026-03-10T09:00")), "9 AM");
    EXPECT_EQ(spokenClock(wall("2026-03-10T17:30")), "5:30 PM");
    EXPECT_EQ(spokenClock(wall("2026-03-10T00:05")), "12:05 AM");
    EXPECT_EQ(spokenClock(wall("2026-03-10T12:00")), "12 PM");
    EXPECT_EQ(spokenClock(wall("2026-03-10T11:59")), "11:59 AM");
}

TEST(ActionValues, DueTextsDefaultTimeAndRepeatWords) {
    EXPECT_EQ(parseLocalDue(Json("2026-03-10T17:00"), LocalZone::utc()), wall("2026-03-10T17:00"));
    EXPECT_EQ(parseLocalDue(Json(""), LocalZone::utc()), std::nullopt);
    EXPECT_EQ(parseLocalDue(Json("next tuesday"), LocalZone::utc()), std::nullopt);
    EXPECT_EQ(parseLocalDue(Json(20260310), LocalZone::utc()), std::nullopt);
    EXPECT_EQ(parseLocalDue(Json(), LocalZone::utc()), std::nullopt);

    // 09:00 itself is too late for the same day, as the result must lie after now.
    EXPECT_EQ(nextDefaultTime(wall("2026-03-10T08:59")), wall("2026-03-10T09:00"));
    EXPECT_EQ(nextDefaultTime(wall("2026-03-10T09:00")), wall("2026-03-11T09:00"));
    // The night the clocks go forward is 23 hours long: still the next day.
    EXPECT_EQ(nextDefaultTime(wall("2026-03-28T23:30")), wall("2026-03-29T09:00"));

    // The 31st of the due date becomes the day kept by monthly and yearly rules; an unknown word
    // or null gives no repeat.
    const LocalDateTime due = wall("2026-01-31T09:00");
    EXPECT_EQ(repeatFor(Json("daily"), due), Repeat::daily());
    EXPECT_EQ(repeatFor(Json("weekdays"), due), Repeat::weekdays());
    EXPECT_EQ(repeatFor(Json("weekly"), due), Repeat::weekly());
    EXPECT_EQ(repeatFor(Json("monthly"), due), Repeat::monthly(31));
    EXPECT_EQ(repeatFor(Json("yearly"), due), Repeat::yearly(31));
    EXPECT_EQ(repeatFor(Json("hourly"), due), Repeat::none());
    EXPECT_EQ(repeatFor(Json(), due), Repeat::none());
}

}  // namespace
}  // namespace zivo::reminders

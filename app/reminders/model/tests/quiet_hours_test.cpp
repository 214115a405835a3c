/*
 * Checks when a wall time counts as quiet and where a time inside the period is moved. The tables
 * use a night period that crosses midnight and an afternoon one that does not, so start after end
 * and start before end are both covered.
 */
#include "app/reminders/model/quiet_hours.h"
#include "app/settings/buddy_settings.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

// Only the switch and the start are changed, so the expected end of 07:00 comes from the default
// settings.
TEST(QuietHours, TakenFromTheSettingsAfterTheirCopyIsClamped) {
    const BuddySettings settings =
        BuddySettings().copyWith({.quietHoursEnabled = true, .quietStart = ClockTime(23, 0)});
    EXPECT_EQ(QuietHours::fromSettings(settings), QuietHours(true, ClockTime(23, 0), ClockTime(7, 0)));
}

// The start belongs to the period and the end does not: 22:00 is inside, 07:00 outside. 21:59:59
// and 06:59:59 show that seconds do not round a time over the boundary.
TEST(QuietHours, ContainsFromStartMinuteUpToEndMinute) {
    const QuietHours night{true, ClockTime(22, 0), ClockTime(7, 0)};
    const QuietHours afternoon{true, ClockTime(13, 0), ClockTime(15, 0)};
    struct Case {
        const QuietHours& quiet;
        const char* at;
        bool inside;
    } cases[] = {
        {night, "2026-06-17T21:59:59", false},  {night, "2026-06-17T22:00", true},
        {night, "2026-06-17T23:30", true},      {night, "2026-06-17T00:00", true},
        {night, "2026-06-17T06:59:59", true},   {night, "2026-06-17T07:00", false},
        {night, "2026-06-17T12:00", false},     {afternoon, "2026-06-17T12:59", false},
        {afternoon, "2026-06-17T13:00", true},  {afternoon, "2026-06-17T14:59", true},
        {afternoon, "2026-06-17T15:00", false}, {afternoon, "2026-06-17T23:00", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.quiet.contains(wall(c.at)), c.inside) << c.at;
}

// Equal start and end mean an empty period, not a whole day: even 09:00 itself is outside 09:00 to
// 09:00.
TEST(QuietHours, OffOrEmptyContainsNothing) {
    for (const QuietHours& quiet : {QuietHours{false, ClockTime(22, 0), ClockTime(7, 0)},
                                    QuietHours{true, ClockTime(9, 0), ClockTime(9, 0)}, QuietHours{}}) {
        EXPECT_FALSE(quiet.isActive());
        for (const char* at : {"2026-06-17T09:00", "2026-06-17T23:00", "2026-06-17T03:00"})
            EXPECT_FALSE(quiet.contains(wall(at))) << at;
    }
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((QuietHours{true, ClockTime(22, 0), ClockTime(7, 0)}.isActive()));
}

// The end may fall on the next day or the same one: 23:30 moves to 07:00 tomorrow, 03:10 to 07:00
// today, and 30 June rolls into July. An alarm stays at 23:30, and so does a time outside the
// period.
TEST(QuietHours, AdjustMovesToTheEndOfThePeriod) {
    const LocalZone utc = LocalZone::utc();
    const QuietHours night{true, ClockTime(22, 0), ClockTime(7, 0)};
    const QuietHours afternoon{true, ClockTime(13, 0), ClockTime(15, 0)};
    struct Case {
        const QuietHours& quiet;
        const char* at;
        bool alarm;
        const char* expected;
    } cases[] = {
        {night, "2026-06-17T23:30:10", false, "2026-06-18T07:00"},
        {night, "2026-06-17T22:00", false, "2026-06-18T07:00"},
        {night, "2026-06-30T23:30", false, "2026-07-01T07:00"},
        {night, "2026-06-17T03:10", false, "2026-06-17T07:00"},
        {night, "2026-06-17T23:30", true, "2026-06-17T23:30"},
        {night, "2026-06-17T21:00", false, "2026-06-17T21:00"},
        {afternoon, "2026-06-17T14:00", false, "2026-06-17T15:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.quiet.adjust(wall(c.at), c.alarm), wall(c.expected)) << c.at;
}

}  // namespace
}  // namespace zivo::reminders

#pragma once

#include "app/base/clock_time.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"

#include <functional>
#include <optional>

namespace zivo::reminders {

// How a recognised date is given: today plus days, a full date, a month and
// day whose year is still to find, a day of the month, a weekday, or "next
// month".
enum class DateKind { offset, absolute, monthDay, dayOfMonth, weekday, nextMonth };

struct SpokenDate {
    DateKind kind = DateKind::offset;
    int offset = 0;
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> weekday;  // Monday = 1 ... Sunday = 7
    bool next = false;           // "next friday": never today

    static SpokenDate ofOffset(int days) { return SpokenDate{DateKind::offset, days, {}, {}, {}, {}, false}; }
    static SpokenDate ofWeekday(int weekday, bool next) {
        return SpokenDate{DateKind::weekday, 0, {}, {}, {}, weekday, next};
    }

    // The day of a `dayOfMonth` date ("the 15th"); nothing for any other kind.
    std::optional<int> dayOfMonth() const;

    // The calendar date this names, seen from `now`, for a reminder at the
    // time of day `clock` (the caller puts that time on the date). Today plus
    // days and full dates are taken as they are, even when past; a month and
    // day, a day of the month or a weekday goes to the first one still ahead
    // at `clock`. With `monthly`, a day that a month lacks falls on the
    // month's last day instead of skipping it. `onRolledYear` is called when a
    // month and day land in a later year than now's.
    LocalDateTime resolve(LocalDateTime now, ClockTime clock, bool monthly = false,
                          const std::function<void()>& onRolledYear = {},
                          const LocalZone& zone = LocalZone::system()) const;

    friend bool operator==(const SpokenDate&, const SpokenDate&) = default;
};

}  // namespace zivo::reminders

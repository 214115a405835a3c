#pragma once

#include "clock_time.h"
#include "local_date_time.h"
#include "local_zone.h"

#include <functional>
#include <optional>

namespace zivo {

// How a recognised date is given: today plus days, a full date, a month and
// day whose year is still to find, a day of the month, a weekday, or "next
// month".
enum class DateKind { offset, absolute, monthDay, dayOfMonth, weekday, nextMonth };

struct DateSpec {
    DateKind kind = DateKind::offset;
    int offset = 0;
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> weekday;  // Monday = 1 ... Sunday = 7
    bool next = false;           // "next friday": never today

    static DateSpec ofOffset(int days) { return DateSpec{DateKind::offset, days, {}, {}, {}, {}, false}; }
    static DateSpec ofWeekday(int weekday, bool next) { return DateSpec{DateKind::weekday, 0, {}, {}, {}, weekday, next}; }

    // The day of a day-of-month specification ("the 15th"); nothing otherwise.
    std::optional<int> dayOfMonth() const;

    // The calendar date (at midnight) that the specification names, seen from
    // `now` with the time of day `clock` that the reminder will get: dates
    // whose year, month or week is not given go to the first one still ahead.
    // With `monthly`, a day of the month that a month lacks falls on its last
    // day instead of skipping the month. `onRolledYear` is called when a month
    // and day land in a later year than now's.
    LocalDateTime resolve(LocalDateTime now, ClockTime clock, bool monthly = false,
                          const std::function<void()>& onRolledYear = {},
                          const LocalZone& zone = LocalZone::system()) const;

    friend bool operator==(const DateSpec&, const DateSpec&) = default;
};

}  // namespace zivo

#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"

#include <QString>

#include <cstddef>

namespace zivo {

// A time of day, hour 0..23 and minute 0..59, written "HH:MM".
class ClockTime {
public:
    constexpr ClockTime() = default;
    constexpr ClockTime(int hour, int minute) : hour_(hour), minute_(minute) {}

    constexpr int hour() const { return hour_; }
    constexpr int minute() const { return minute_; }
    constexpr int minutesOfDay() const { return hour_ * 60 + minute_; }

    // Text "H:MM" or "HH:MM" (blanks around allowed) within 00:00..23:59;
    // anything else, including a value that is not text, gives the fallback.
    static ClockTime parse(const Json& value, ClockTime fallback);
    static ClockTime parse(const QString& text, ClockTime fallback);

    static ClockTime fromDateTime(LocalDateTime dateTime);

    // This time of day (seconds 0) on the date of `date`, as written: a time
    // the clocks skip that day is moved only when it becomes an instant.
    LocalDateTime on(LocalDateTime date) const;

    // Sign of the difference in minutes of the day.
    int compareTo(ClockTime other) const;

    QString toString() const;
    Json toJson() const;

    friend constexpr bool operator==(ClockTime, ClockTime) = default;

private:
    int hour_ = 0;
    int minute_ = 0;
};

size_t qHash(ClockTime value, size_t seed = 0) noexcept;

}  // namespace zivo

/*
 * Converts between calendar fields, zone-less local times and the text form of due times.
 */
#include "backend/tasks/local_time.h"

#include <cstdio>

#include "backend/shell/local_clock.h"

namespace zivo::tasks {

using namespace std::chrono;

LocalTime makeLocalTime(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    const local_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    // Added as durations, so hour 25 gives 01:00 on the following day.
    return LocalTime{date} + hours{hour} + minutes{minute} + seconds{second};
}

std::string formatDue(LocalTime when) {
    const auto date = floor<days>(when);
    const year_month_day ymd{date};
    // The time since midnight, cut to whole minutes: 14:05:59 is written as 14:05.
    const hh_mm_ss clock{floor<minutes>(when - date)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
    return text;
}

LocalTime localNow() {
    const std::tm parts = shell::localClockNow();
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    return makeLocalTime(parts.tm_year + 1900, static_cast<unsigned>(parts.tm_mon + 1),
                         static_cast<unsigned>(parts.tm_mday), parts.tm_hour, parts.tm_min, parts.tm_sec);
}

}  // namespace zivo::tasks

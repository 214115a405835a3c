/*
 * Converts epoch times to local date and clock text, and does day arithmetic on the date text. The
 * first half asks the C library for the local time zone. The second half turns a date into a plain
 * day count, shifts it or takes it modulo 7, and involves no time zone.
 */
#include "backend/memory/local_days.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace zivo::memory {
namespace {

struct CivilDay {
    int year;
    unsigned month;
    unsigned day;
};

// Reads digits at fixed positions without checking them, so the text must already have the form
// that `looksLikeDay` tests.
CivilDay parse(std::string_view day) {
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (day[i] - '0');
        return value;
    };
    return {number(0, 4), static_cast<unsigned>(number(5, 2)), static_cast<unsigned>(number(8, 2))};
}

// Days since 1970-01-01 and back (H. Hinnant's civil calendar algorithms).
long long daysFromCivil(CivilDay date) {
    // The year is counted from March, which puts the leap day at its very end; January and
    // February belong to the year before.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    // Subtracting 399 makes the division round down for negative years: -1 falls in era -1, not 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February 11. The -3 wraps in unsigned arithmetic and still gives
    // the right sum. For 1970-01-01 the month is 10 and `doy` is 306.
    const unsigned doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: 4 * 146097 + 135080 - 719468 = 0.
    return static_cast<long long>(era) * 146097 + static_cast<long long>(doe) - 719468;
}

CivilDay civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The divisions take out the leap days before dividing by 365; `doe` 135080 gives (135080 - 92
    // + 3 - 0) / 365 = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

std::tm localTm(double epochSeconds) {
    const auto seconds = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    // `localtime_r` fills the caller's own struct, so threads do not share a result buffer.
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace

std::string dayOf(double epochSeconds) {
    const std::tm local = localTm(epochSeconds);
    char text[16];
    // `strftime` returns the length written, which becomes the string's length.
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d", &local));
}

std::string clockTimeOf(double epochSeconds) {
    const std::tm local = localTm(epochSeconds);
    char text[8];
    return std::string(text, std::strftime(text, sizeof text, "%H:%M", &local));
}

bool looksLikeDay(std::string_view text) {
    // The size test comes first so that the indexes below stay inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

std::string daysBefore(std::string_view day, int count) {
    // Working on day counts handles month ends and leap years: one day before 2024-03-01 is
    // 2024-02-29.
    const CivilDay date = civilFromDays(daysFromCivil(parse(day)) - count);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", date.year, date.month, date.day);
    return text;
}

std::string weekdayName(std::string_view day) {
    static constexpr std::array<const char*, 7> kNames{"Thursday", "Friday",  "Saturday", "Sunday",
                                                       "Monday",   "Tuesday", "Wednesday"};
    const long long days = daysFromCivil(parse(day));
    // Day 0 was a Thursday. C++ gives a negative remainder for days before 1970, so 7 is added: -1
    // becomes 6, Wednesday.
    return kNames[static_cast<std::size_t>(((days % 7) + 7) % 7)];
}

}  // namespace zivo::memory

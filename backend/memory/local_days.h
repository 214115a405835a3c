#pragma once
// Local calendar days as "YYYY-MM-DD", the key memory is kept and cleaned by.

#include <optional>
#include <string>
#include <string_view>

namespace zivo::memory {

// The local date of an epoch time.
std::string dayOf(double epochSeconds);

// The local "HH:MM" of an epoch time.
std::string clockTimeOf(double epochSeconds);

// Whether the text has the form of four, two and two digits joined by "-".
bool looksLikeDay(std::string_view text);

// The calendar day `count` days before `day` (a valid "YYYY-MM-DD"); calendar
// arithmetic, so a daylight-saving change never skips or repeats a day.
std::string daysBefore(std::string_view day, int count);

// The English weekday name of a valid "YYYY-MM-DD".
std::string weekdayName(std::string_view day);

}  // namespace zivo::memory

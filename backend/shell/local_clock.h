#pragma once
// The machine's local wall clock, read in one place for the usage day, the
// access log and the reminder commands.

#include <ctime>
#include <string>

namespace zivo::shell {

// Now on the local wall clock, broken down.
std::tm localClockNow();

// Today's local date as "YYYY-MM-DD".
std::string localDay();

// Now as the access log writes it: "14/Oct/2026 10:00:00".
std::string localLogTime();

}  // namespace zivo::shell

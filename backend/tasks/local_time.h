#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zivo::tasks {

// A wall-clock reading without a zone, as the app writes due times. Arithmetic on
// it is plain calendar arithmetic: "in 2 hours" across a clock change still adds
// two hours to the reading, which is what the app's own parser does.
using LocalTime = std::chrono::local_time<std::chrono::seconds>;

LocalTime makeLocalTime(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

// "YYYY-MM-DDTHH:MM"; seconds are dropped, never rounded.
std::string formatDue(LocalTime when);

// The machine's current local time. Only the routes read the clock; the
// decision logic always takes `now` from its caller.
LocalTime localNow();

}  // namespace zivo::tasks

#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/repeat.h"

#include <optional>

namespace zivo::reminders {

// The values of a reminder action (and of an old backend task) as the
// backend writes them, read the way the app keeps them.

// A non-empty ISO-8601 local date-time text; anything else, or text that does
// not parse, gives nothing.
std::optional<LocalDateTime> parseLocalDue(const Json& value, const LocalZone& zone = LocalZone::system());

// When a reminder without a time is due: today at 09:00 when that is still
// ahead, else 09:00 on the next calendar day.
LocalDateTime nextDefaultTime(LocalDateTime now);

// The backend's repeat word: "daily", "weekdays", "weekly", "monthly" or
// "yearly" (the last two on the due day of the month); anything else repeats
// never.
Repeat repeatFor(const Json& value, LocalDateTime due);

}  // namespace zivo::reminders

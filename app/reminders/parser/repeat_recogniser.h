#pragma once

#include "app/reminders/model/repeat.h"
#include "app/reminders/parser/day_part.h"
#include "app/reminders/parser/parse_buffer.h"

#include <QList>

#include <optional>

namespace zivo::reminders {

// What a recurrence phrase said: the rule, the single weekday of a weekly
// phrase ("every tuesday") and the part of the day of a daily one ("every
// evening"). `unsupported` marks a repeat no rule can hold ("every other day",
// "every 3 hours"): its rule is `none`, and the phrase is taken all the same
// so that it does not pass for the task.
struct RepeatResult {
    Repeat repeat;
    std::optional<int> weekday;
    std::optional<DayPart> dayPart;
    bool unsupported = false;
};

// Seven days are daily, Monday to Friday are weekdays, any other set is custom.
Repeat repeatForDays(const QList<int>& days);

// Takes the first recurrence phrase as a `repeat` part; the rule is `none`
// when there is none. A lone weekday ("on monday") is left for the date.
RepeatResult parseRepeat(ParseBuffer& buffer);

}  // namespace zivo::reminders

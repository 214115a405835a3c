#pragma once

#include "app/reminders/parser/day_part.h"
#include "app/reminders/parser/parse_buffer.h"

#include <QStringView>

#include <optional>

namespace zivo::reminders {

// "tonight", "in the morning", "at night", "tomorrow evening": takes the first
// as a `time` part. A bare part-of-day word counts only right after today,
// tomorrow or a weekday, which stay in the text for the date recogniser.
//
// `textBeforeRepeat` is the working text as it was before the recurrence was
// blanked: that is where the preceding day word is looked for, so "every
// tuesday evening" keeps its evening although "every tuesday" is gone by now.
std::optional<DayPart> parseDayPart(ParseBuffer& buffer, QStringView textBeforeRepeat);

}  // namespace zivo::reminders

#pragma once

#include "app/reminders/parser/day_part.h"
#include "app/reminders/parser/parse_buffer.h"
#include "app/reminders/parser/time_recogniser.h"

#include <optional>

namespace zivo::reminders {

// Takes the first clock time said in words as a `time` part, read as its
// digits would be: "at six" as "at 6", "eight thirty pm" as "8:30 pm", "half
// past six", "quarter to nine", "seven o'clock". A bare hour word is a time
// only after "at", "by" or "@", so "buy six eggs" keeps its number.
std::optional<ClockReading> parseSpokenTime(ParseBuffer& buffer, std::optional<DayPart> dayPart);

}  // namespace zivo::reminders

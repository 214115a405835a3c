#pragma once

#include "app/base/clock_time.h"
#include "app/reminders/parser/day_part.h"
#include "app/reminders/parser/parse_buffer.h"

#include <QStringView>

#include <optional>

namespace zivo::reminders {

// A clock time read from a sentence; `assumedPm` tells that a bare hour from 1
// to 6 was read as the afternoon.
struct ClockReading {
    ClockTime clock;
    bool assumedPm = false;

    friend bool operator==(const ClockReading&, const ClockReading&) = default;
};

// The clock time of an hour, a minute, an optional am/pm suffix in any written
// form ("pm", "p.m.") and the part of the day; nothing when out of range.
std::optional<ClockReading> makeTime(int hour, int minute, QStringView suffix, std::optional<DayPart> dayPart);

// Takes the first usable clock time as a `time` part.
std::optional<ClockReading> parseTime(ParseBuffer& buffer, std::optional<DayPart> dayPart);

}  // namespace zivo::reminders

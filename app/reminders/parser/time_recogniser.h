#pragma once

#include "app/base/clock_time.h"
#include "app/reminders/parser/day_part.h"
#include "app/reminders/parser/parse_buffer.h"
#include "app/reminders/parser/parser_pattern.h"

#include <QStringView>

#include <functional>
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

// The patterns of an hour said alone, written in digits or in words alike:
// "half past H" or "quarter to H" (groups half|quarter, past|to, the hour),
// "H o'clock" and "at H" (the hour as group 1).
struct HourOnlyPatterns {
    const ParserPattern& halfOrQuarter;
    const ParserPattern& oClock;
    const ParserPattern& atHour;
};

// Takes the first of those as a `time` part, trying them in that order; the
// bare hour only after "at", "by" or "@". `hourOf` reads the hour from a
// match's group.
std::optional<ClockReading> takeHourOnly(ParseBuffer& buffer, std::optional<DayPart> dayPart,
                                         const HourOnlyPatterns& patterns,
                                         const std::function<int(const PatternMatch&, int group)>& hourOf);

// Takes the first usable clock time as a `time` part.
std::optional<ClockReading> parseTime(ParseBuffer& buffer, std::optional<DayPart> dayPart);

}  // namespace zivo::reminders

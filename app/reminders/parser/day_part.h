#pragma once

#include "app/base/clock_time.h"

#include <QStringView>

#include <optional>

namespace zivo::reminders {

// A part of the day named in a reminder sentence, which sets the hour when no
// clock time is given and turns "at 7" into the evening.
enum class DayPart { morning, afternoon, evening, night, tonight };

// The last hour that "tonight" with a bare hour places after midnight: "at 5
// tonight" is 05:00, "at 6 tonight" 18:00.
inline constexpr int kLastSmallHourTonight = 5;

// morning 09:00, afternoon 15:00, evening 19:00, night and tonight 20:00.
ClockTime defaultClockOf(DayPart part);

// "morning", "afternoon", "evening" or "night".
std::optional<DayPart> dayPartFromWord(QStringView word);

}  // namespace zivo::reminders

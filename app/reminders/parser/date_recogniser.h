#pragma once

#include "app/reminders/parser/parse_buffer.h"
#include "app/reminders/parser/spoken_date.h"

#include <QStringView>

#include <optional>

namespace zivo::reminders {

// A month and day with an optional year: with a year, a full date that must
// exist; without one, a day that February may have in a leap year at most.
std::optional<SpokenDate> monthDay(int month, int day, std::optional<int> year);

// Takes the first usable date phrase as a `date` part. A bare abbreviation of
// a weekday ("fri") is not taken as a date.
std::optional<SpokenDate> parseDate(ParseBuffer& buffer);

}  // namespace zivo::reminders

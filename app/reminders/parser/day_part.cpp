/*
 * Holds the fixed clock time for each part of the day and reads a part from its word.
 */
#include "app/reminders/parser/day_part.h"

namespace zivo::reminders {

ClockTime defaultClockOf(DayPart part) {
    switch (part) {
        case DayPart::morning:
            return ClockTime(9, 0);
        case DayPart::afternoon:
            return ClockTime(15, 0);
        case DayPart::evening:
            return ClockTime(19, 0);
        case DayPart::night:
        case DayPart::tonight:
            return ClockTime(20, 0);
    }
    return ClockTime(9, 0);
}

// The comparison is exact, so the word must be in lower case; "tonight" gives nullopt here
// although it is a DayPart.
std::optional<DayPart> dayPartFromWord(QStringView word) {
    if (word == u"morning") {
        return DayPart::morning;
    }
    if (word == u"afternoon") {
        return DayPart::afternoon;
    }
    if (word == u"evening") {
        return DayPart::evening;
    }
    if (word == u"night") {
        return DayPart::night;
    }
    return std::nullopt;
}

}  // namespace zivo::reminders

#pragma once

#include <QString>

namespace zivo::reminders {

// What the parser guessed on the way to a proposal, shown as chips so the user
// can check it.
enum class ParseAssumption {
    assumedPm,          // a bare hour from 1 to 6 was read as afternoon
    defaultTime,        // a date without any time got the default time
    dateInPast,         // the proposed time is not in the future
    rolledToTomorrow,   // a time of day that has passed today was moved to tomorrow
    rolledToNextYear,   // a month and day were placed in a later year
    noDateOrTime,       // no due time could be proposed
    unsupportedRepeat,  // a repeat no rule can hold was said; the reminder is once
};

QString parseAssumptionName(ParseAssumption assumption);

}  // namespace zivo::reminders

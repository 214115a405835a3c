/*
 * Turns a ParseAssumption into its text name through a constant table, whose names stand in the
 * same order as the enumerators.
 */
#include "app/reminders/parser/parse_assumption.h"

#include "app/base/enum_names.h"

namespace zivo::reminders {
namespace {

constexpr auto kAssumptionNames =
    enumNames<ParseAssumption>({"assumedPm", "defaultTime", "dateInPast", "rolledToTomorrow", "rolledToNextYear",
                                "noDateOrTime", "unsupportedRepeat"});

}  // namespace

QString parseAssumptionName(ParseAssumption assumption) {
    return kAssumptionNames.name(assumption);
}

}  // namespace zivo::reminders

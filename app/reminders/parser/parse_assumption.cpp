#include "app/reminders/parser/parse_assumption.h"

#include "app/base/enum_names.h"

namespace zivo::reminders {
namespace {

constexpr auto kNames = enumNames<ParseAssumption>(
    {"assumedPm", "defaultTime", "dateInPast", "rolledToTomorrow", "rolledToNextYear", "noDateOrTime"});

}  // namespace

QString parseAssumptionName(ParseAssumption assumption) {
    return kNames.name(assumption);
}

}  // namespace zivo::reminders

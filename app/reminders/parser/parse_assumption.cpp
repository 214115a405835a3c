#include "app/reminders/parser/parse_assumption.h"

namespace zivo::reminders {

QString parseAssumptionName(ParseAssumption assumption) {
    switch (assumption) {
        case ParseAssumption::assumedPm:
            return QStringLiteral("assumedPm");
        case ParseAssumption::defaultTime:
            return QStringLiteral("defaultTime");
        case ParseAssumption::dateInPast:
            return QStringLiteral("dateInPast");
        case ParseAssumption::rolledToTomorrow:
            return QStringLiteral("rolledToTomorrow");
        case ParseAssumption::rolledToNextYear:
            return QStringLiteral("rolledToNextYear");
        case ParseAssumption::noDateOrTime:
            return QStringLiteral("noDateOrTime");
    }
    return QString();
}

}  // namespace zivo::reminders

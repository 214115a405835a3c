#include "app/reminders/parser/parsed_part.h"

#include "app/base/enum_names.h"

namespace zivo::reminders {
namespace {

constexpr auto kPartKindNames = enumNames<ParsedPartKind>({"filler", "relative", "repeat", "time", "date"});

}  // namespace

QString parsedPartKindName(ParsedPartKind kind) {
    return kPartKindNames.name(kind);
}

QString ParsedPart::toString() const {
    // Concatenated rather than formatted: the text is the user's and may hold "%1".
    return QLatin1Char('(') + parsedPartKindName(kind) + QLatin1String(" \"") + text + QLatin1String("\" ") +
           QString::number(start) + QLatin1Char('-') + QString::number(end) + QLatin1Char(')');
}

}  // namespace zivo::reminders

#include "app/reminders/parser/parsed_part.h"

namespace zivo::reminders {

QString parsedPartKindName(ParsedPartKind kind) {
    switch (kind) {
        case ParsedPartKind::filler:
            return QStringLiteral("filler");
        case ParsedPartKind::relative:
            return QStringLiteral("relative");
        case ParsedPartKind::repeat:
            return QStringLiteral("repeat");
        case ParsedPartKind::time:
            return QStringLiteral("time");
        case ParsedPartKind::date:
            return QStringLiteral("date");
    }
    return QStringLiteral("filler");
}

QString ParsedPart::toString() const {
    // Concatenated rather than formatted: the text is the user's and may hold "%1".
    return QLatin1Char('(') + parsedPartKindName(kind) + QLatin1String(" \"") + text + QLatin1String("\" ") +
           QString::number(start) + QLatin1Char('-') + QString::number(end) + QLatin1Char(')');
}

}  // namespace zivo::reminders

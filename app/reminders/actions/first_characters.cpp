/*
 * Counts code points while stepping over UTF-16 units: a complete surrogate pair advances two
 * units, a lone surrogate one.
 */
#include "app/reminders/actions/first_characters.h"

namespace zivo::reminders {

QString firstCharacters(const QString& text, qsizetype count) {
    qsizetype units = 0;
    for (qsizetype seen = 0; seen < count && units < text.size(); ++seen) {
        units += text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate() ? 2 : 1;
    }
    return text.left(units);
}

}  // namespace zivo::reminders

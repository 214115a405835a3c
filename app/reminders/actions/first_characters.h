#pragma once

#include <QString>

namespace zivo::reminders {

// The first `count` characters (code points) of `text`, never splitting a
// surrogate pair.
QString firstCharacters(const QString& text, qsizetype count);

}  // namespace zivo::reminders

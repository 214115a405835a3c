#pragma once

#include <QString>
#include <QStringList>

namespace zivo::host::desktop_control {

// The text's user-perceived characters (extended grapheme clusters), in order:
// an accented letter, a flag or an emoji joined by zero-width joiners is one.
QStringList graphemes(const QString& text);

// How many user-perceived characters the text holds.
qsizetype graphemeCount(const QString& text);

}  // namespace zivo::host::desktop_control

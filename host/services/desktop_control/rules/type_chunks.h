#pragma once

#include <QString>
#include <QStringList>

namespace zivo::host::desktop_control {

// The longest chunk of typed text, in UTF-16 units, unless one character
// alone is longer.
inline constexpr qsizetype kTypeChunkUnits = 20;

// How `typeString` splits a text for its key events: whole characters, a new
// chunk whenever the next character would bring the current one to 21 units
// or more. An empty text gives no chunk.
QStringList typeChunks(const QString& text);

}  // namespace zivo::host::desktop_control

#pragma once

#include <QString>

namespace zivo::host::voice {

// User-perceived characters (grapheme clusters): an emoji or a letter with its
// accent counts once, however many UTF-16 units it takes.
qsizetype characterCount(const QString& text);

}  // namespace zivo::host::voice

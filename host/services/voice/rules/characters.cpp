/*
 * Counts grapheme clusters by stepping Qt's boundary finder until it returns -1 at the end of the
 * text.
 */
#include "host/services/voice/rules/characters.h"

#include <QTextBoundaryFinder>

namespace zivo::host::voice {

qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

}  // namespace zivo::host::voice

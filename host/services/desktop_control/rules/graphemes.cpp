/*
 * Splits text into user-perceived characters, or counts them, with Qt's boundary finder.
 */
#include "host/services/desktop_control/rules/graphemes.h"

#include <QTextBoundaryFinder>

namespace zivo::host::desktop_control {

QStringList graphemes(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each piece runs from the previous boundary to this one. At the end the finder returns -1,
    // which stops the loop; an empty text gives an empty list.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        out.push_back(text.mid(start, end - start));
        start = end;
    }
    return out;
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

}  // namespace zivo::host::desktop_control

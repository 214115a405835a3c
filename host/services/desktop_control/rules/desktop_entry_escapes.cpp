/*
 * Undoes the backslash escapes of a desktop entry value in one pass from left to right.
 */
#include "host/services/desktop_control/rules/desktop_entry_escapes.h"

namespace zivo::host::desktop_control {

QString unescapeEntryValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Advancing past the second character keeps an escaped backslash from starting another
        // escape: `\\n` becomes a backslash and an n, not a line break.
        const QChar next = value[++i];
        if (next == u's') {
            out += u' ';
        } else if (next == u'n') {
            out += u'\n';
        } else if (next == u't') {
            out += u'\t';
        } else if (next == u'r') {
            out += u'\r';
        } else {
            if (next != u'\\') out += u'\\';
            out += next;
        }
    }
    return out;
}

}  // namespace zivo::host::desktop_control

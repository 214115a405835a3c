/*
 * Escapes a program path into a quoted Exec value and sets it into a fixed desktop entry; a path
 * that cannot be quoted yields no entry.
 */
#include "host/services/desktop/rules/autostart_entry.h"

namespace zivo::host::autostart_entry {

std::optional<QString> quotedExec(const QString& program) {
    QString out = QStringLiteral("\"");
    for (const QChar c : program) {
        // Refused, not escaped: a raw newline would end the Exec line and let the rest of the path
        // begin another key.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return std::nullopt;
        }
        switch (c.unicode()) {
            // Quoting escapes these with a backslash, and the value's own
            // string escaping then doubles every backslash.
            case '"':
            case '`':
            case '$':
                out += QStringLiteral("\\\\");
                out += c;
                break;
            case '\\':
                // Four backslashes are written for one: quoting makes two, string escaping doubles
                // them.
                out += QStringLiteral("\\\\\\\\");
                break;
            case '%':
                // A lone percent sign starts a field code in Exec.
                out += QStringLiteral("%%");
                break;
            default:
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

std::optional<QString> entryText(const QString& program) {
    const auto exec = quotedExec(program);
    if (!exec) {
        return std::nullopt;
    }
    // One arg call fills the template, so percent signs in the path are not read as placeholders.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Zivo\n"
               "Exec=%1\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(*exec);
}

}  // namespace zivo::host::autostart_entry

/*
 * Reads the text of a desktop entry line by line, collects the wanted keys of its main group, and
 * only then decides whether the entry counts as an app. The decision waits for the end because the
 * keys may come in any order.
 */
#include "host/services/desktop_control/rules/desktop_entry_fields.h"

#include "host/services/desktop_control/rules/desktop_entry_escapes.h"

namespace zivo::host::desktop_control {

std::optional<DesktopEntryFields> desktopEntryFields(std::string_view fileText) {
    const QString text = QString::fromUtf8(fileText.data(), static_cast<qsizetype>(fileText.size()));
    bool inEntry = false;
    bool hidden = false;
    bool named = false;
    QString type;
    DesktopEntryFields fields;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // Only the first group counts; later groups are actions of the app.
            if (inEntry) break;
            // A different group ahead of this one leaves the flag false, so its lines are skipped
            // and the search goes on.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry) continue;
        // Only the first "=" separates, so `Exec=env A=b app` keeps `env A=b app` as its value.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // A localised key such as `Name[de]` is a different text and is passed over.
        if (key == QLatin1String("Name")) {
            fields.name = unescapeEntryValue(value).trimmed();
            named = true;
        } else if (key == QLatin1String("GenericName")) {
            fields.genericName = unescapeEntryValue(value).trimmed();
        } else if (key == QLatin1String("StartupWMClass")) {
            fields.startupWMClass = value;
        } else if (key == QLatin1String("Exec")) {
            // Stored with its escapes still in place, so they are left for the reader of the
            // command to undo.
            fields.exec = value;
        } else if (key == QLatin1String("MimeType")) {
            fields.mimeTypes = value.split(u';', Qt::SkipEmptyParts);
        } else if (key == QLatin1String("Categories")) {
            fields.categories = value.split(u';', Qt::SkipEmptyParts);
        } else if (key == QLatin1String("Type")) {
            type = value;
        } else if ((key == QLatin1String("NoDisplay") || key == QLatin1String("Hidden")) &&
                   value == QLatin1String("true")) {
            // Nothing sets this back, so a later `Hidden=false` does not cancel an earlier
            // `NoDisplay=true`.
            hidden = true;
        }
    }
    if (hidden || type != QLatin1String("Application") || !named || fields.name.isEmpty()) return std::nullopt;
    return fields;
}

}  // namespace zivo::host::desktop_control

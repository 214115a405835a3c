#include "host/services/desktop_control/xdg_entries.h"

#include "host/services/desktop_control/rules/desktop_entry_fields.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <set>

namespace zivo::host::desktop_control {
namespace {

QString environmentOr(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Desktop entries are small; a bigger file is no entry.
constexpr qint64 kLargestEntry = 256 * 1024;

}  // namespace

QStringList xdgDataFolders() {
    QStringList folders{environmentOr("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))};
    folders +=
        environmentOr("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")).split(u':', Qt::SkipEmptyParts);
    return folders;
}

std::vector<DesktopEntry> readDesktopEntries(const QStringList& dataFolders) {
    std::vector<DesktopEntry> entries;
    std::set<QString> seen;
    for (const QString& folder : dataFolders) {
        const QString applications = QDir(folder).filePath(QStringLiteral("applications"));
        QDirIterator files(applications, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext()) paths.push_back(files.next());
        // A stable order, whatever the file system's.
        paths.sort();
        for (const QString& path : paths) {
            const QString id = QDir(applications).relativeFilePath(path).replace(u'/', u'-');
            if (!seen.insert(id).second) continue;
            QFile file(path);
            if (file.size() > kLargestEntry || !file.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = file.readAll();
            const auto fields =
                desktopEntryFields(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
            if (!fields) continue;
            entries.push_back(
                {id, fields->name, fields->genericName, fields->startupWMClass, fields->mimeTypes, fields->exec, path});
        }
    }
    return entries;
}

}  // namespace zivo::host::desktop_control

#include "host/front/app_directory.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace zivo::host::app_directory {

namespace {

// The program of a desktop entry's Exec line: its first word that is not
// `env` or a variable setting.
std::optional<QString> execProgram(const QString& entryPath) {
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QLatin1String("Exec="))) {
            continue;
        }
        for (const QString& word : QProcess::splitCommand(line.mid(5))) {
            if (word != QLatin1String("env") && !word.contains(QLatin1Char('='))) {
                return QFileInfo(word).fileName();
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> desktopEntryPath(const QString& desktopId) {
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

// The desktop ids the mimeapps.list files name as the type's default, most
// important file first.
QStringList defaultsFor(const QString& mimeType) {
    QStringList lists;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        lists << dir + QStringLiteral("/mimeapps.list");
    }
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        lists << dir + QStringLiteral("/mimeapps.list");
    }
    QStringList ids;
    for (const QString& listPath : lists) {
        QFile file(listPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        QTextStream in(&file);
        bool inDefaults = false;
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                inDefaults = line == QLatin1String("[Default Applications]");
                continue;
            }
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (inDefaults && equals > 0 && line.left(equals).trimmed() == mimeType) {
                ids << line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            }
        }
    }
    return ids;
}

}  // namespace

std::optional<QString> identifierAt(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        return std::nullopt;
    }
    if (path.endsWith(QLatin1String(".desktop"))) {
        return execProgram(path);
    }
    return info.isExecutable() ? std::optional(info.fileName()) : std::nullopt;
}

std::optional<QString> identifierForUrl(const QUrl& url) {
    const QString mimeType = url.isLocalFile() ? QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()
                                               : QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
    for (const QString& id : defaultsFor(mimeType)) {
        if (const auto entry = desktopEntryPath(id.trimmed())) {
            return identifierAt(*entry);
        }
    }
    return std::nullopt;
}

}  // namespace zivo::host::app_directory

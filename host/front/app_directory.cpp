#include "host/front/app_directory.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

}  // namespace zivo::host::app_directory

#include "app/supervision/backend_unit.h"

#include <QFileInfo>
#include <QStringList>

namespace zivo::supervision {

namespace {

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    }
    return false;
}

// systemd expands "%" specifiers in every value below.
QString specifierSafe(QString text) {
    return text.replace(u'%', QStringLiteral("%%"));
}

// One double-quoted word with C-style escapes, as ExecStart= and
// Environment= read it.
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    return out + u'"';
}

}  // namespace

std::optional<QString> backendUnitText(const QString& dataDir, const QString& executable, const QString& logPath,
                                       std::optional<int> port) {
    if (hasControlCharacter(dataDir) || hasControlCharacter(executable) || hasControlCharacter(logPath))
        return std::nullopt;
    // systemd refuses an executable whose name holds a quotation mark or a
    // backslash, however it is escaped.
    if (executable.contains(u'"') || executable.contains(u'\'') || executable.contains(u'\\')) return std::nullopt;
    QStringList lines{
        QStringLiteral("[Unit]"),
        QStringLiteral("Description=Zivo backend"),
        QStringLiteral("StartLimitIntervalSec=0"),
        QString(),
        QStringLiteral("[Service]"),
        QStringLiteral("ExecStart=") + quoted(specifierSafe(executable)),
        QStringLiteral("WorkingDirectory=") + specifierSafe(QFileInfo(executable).path()),
        QStringLiteral("Environment=") + quoted(specifierSafe(QStringLiteral("ZIVO_DATA_DIR=") + dataDir)),
    };
    if (port) lines.push_back(QStringLiteral("Environment=\"ZIVO_PORT=%1\"").arg(*port));
    // The backend rolls over the file its output is appended to at a cap.
    lines.push_back(QStringLiteral("Environment=") + quoted(specifierSafe(QStringLiteral("ZIVO_LOG_FILE=") + logPath)));
    lines += QStringList{
        QStringLiteral("Restart=always"),
        QStringLiteral("RestartSec=15"),
        QStringLiteral("StandardOutput=append:") + specifierSafe(logPath),
        QStringLiteral("StandardError=append:") + specifierSafe(logPath),
        QString(),
        QStringLiteral("[Install]"),
        QStringLiteral("WantedBy=default.target"),
    };
    return lines.join(u'\n') + u'\n';
}

}  // namespace zivo::supervision

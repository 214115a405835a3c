#include "app/supervision/env_text.h"

#include <QStringList>

namespace zivo::supervision {

namespace {

bool startsWithName(const QString& line, const QString& name) {
    return line.size() > name.size() && line.startsWith(name) && line[name.size()] == u'=';
}

bool keyIsSet(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        if (!startsWithName(line, name)) continue;
        QString value = line.mid(name.size() + 1).trimmed();
        value.remove(u'"');
        value.remove(u'\'');
        if (!value.isEmpty()) return true;
    }
    return false;
}

}  // namespace

QString updateEnvText(const QString& text, const EnvUpdates& updates) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty()) lines.push_back(line);
    }
    for (const auto& [name, value] : updates) {
        lines.removeIf([&name](const QString& line) { return startsWithName(line, name); });
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty()) lines.push_back(name + u'=' + trimmed);
    }
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

SavedKeys keysInEnv(const QString& text) {
    const QStringList lines = text.split(u'\n');
    return {keyIsSet(lines, QString::fromLatin1(kOpenAiKeyName)),
            keyIsSet(lines, QString::fromLatin1(kElevenLabsKeyName))};
}

bool isWritableKeyValue(const QString& value) {
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029 || (u >= 0x80 && u < 0xa0)) return false;
    }
    return true;
}

}  // namespace zivo::supervision

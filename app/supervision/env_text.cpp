/*
 * Edits and inspects a key file's text without touching the file itself. Lines are split and read
 * through platform/env_file, so the edit and the check agree on which line names which key. An
 * update removes a name's lines and then appends at the end: the lines A=1, B=2 with A set to 3
 * become B=2, A=3.
 */
#include "app/supervision/env_text.h"

#include <QStringList>

#include <string>

#include "platform/env_file/env_file.h"

namespace zivo::supervision {

namespace {

// Whether the line gives `name` a value, as the backend reads the file.
bool namesKey(const QString& line, const std::string& name) {
    const auto assignment = platform::parseEnvLine(line.toStdString());
    return assignment && assignment->name == name;
}

}  // namespace

QString updateEnvText(const QString& text, const EnvUpdates& updates) {
    const std::string utf8 = text.toStdString();
    QStringList lines;
    for (const std::string_view line : platform::envLines(utf8)) {
        const QString kept = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        if (!kept.trimmed().isEmpty()) lines.push_back(kept);
    }
    for (const auto& [name, value] : updates) {
        const std::string key = name.toStdString();
        // Every match goes, not just the last, or an older line would take effect again once the
        // value is cleared.
        lines.removeIf([&key](const QString& line) { return namesKey(line, key); });
        const std::string trimmed = value.trimmed().toStdString();
        // An empty value therefore deletes the name.
        if (trimmed.empty()) continue;
        if (const auto written = platform::envLineValue(trimmed))
            lines.push_back(name + u'=' + QString::fromStdString(*written));
    }
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

SavedKeys keysInEnv(const QString& text) {
    const std::string utf8 = text.toStdString();
    return {platform::envValue(utf8, kOpenAiKeyName).has_value(),
            platform::envValue(utf8, kElevenLabsKeyName).has_value()};
}

bool isWritableKeyValue(const QString& value) {
    if (!platform::envLineValue(value.toStdString())) return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // Besides the ASCII controls this bars U+2028 and U+2029, the line and paragraph
        // separators, and the C1 range with its next-line character U+0085.
        if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029 || (u >= 0x80 && u < 0xa0)) return false;
    }
    return true;
}

}  // namespace zivo::supervision

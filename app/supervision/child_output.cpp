/*
 * Finds the line to show by walking the output from its end and cleaning a line before testing it,
 * so one made of control characters alone is passed over like a blank one.
 */
#include "app/supervision/child_output.h"

namespace zivo::supervision {

namespace {

constexpr qsizetype kLongest = 300;

}  // namespace

std::optional<QString> lastOutputLine(const QByteArray& written) {
    const QList<QByteArray> lines = written.split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        QString line;
        for (const QChar c : QString::fromUtf8(*it)) {
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f) line += c;
        }
        line = line.trimmed();
        if (line.isEmpty()) continue;
        // 299 characters and the ellipsis make up the 300.
        if (line.size() > kLongest) line = line.left(kLongest - 1) + u'…';
        return line;
    }
    return std::nullopt;
}

}  // namespace zivo::supervision

/*
 * Splits the Exec value of a desktop entry into words in one pass, replacing field codes in the
 * unquoted ones as each word ends. The command lookup takes those words and skips `env` and its
 * settings, and the program name is the file name of what then comes first. A failure or an empty
 * result at one step is passed on as none by the next.
 */
#include "host/front/exec_line.h"

#include "platform/desktop_entry/desktop_entry.h"

#include <QFileInfo>

namespace zivo::host {
namespace {

// Field codes in an unquoted argument: the target for the file and URL codes,
// nothing for the others; "%%" is a percent sign.
std::optional<QString> expand(const QString& argument, const QString& target) {
    static const QString kTargetCodes = QStringLiteral("fFuU");
    // A code standing alone becomes the target or removes the whole argument, so no empty word is
    // left behind.
    if (argument.size() == 2 && argument[0] == u'%' && argument[1] != u'%') {
        if (kTargetCodes.contains(argument[1]) && !target.isEmpty()) return target;
        return std::nullopt;
    }
    // Inside a longer word a code vanishes even if there is a target: --x=%u gives --x=, and 100%%
    // gives 100%. A percent sign at the very end stays.
    QString out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] == u'%' && i + 1 < argument.size()) {
            const QChar code = argument[++i];
            if (code == u'%') out += u'%';
            continue;
        }
        out += argument[i];
    }
    return out;
}

}  // namespace

std::optional<QStringList> execArguments(const QString& exec, const QString& target) {
    const QString line = QString::fromStdString(platform::unescapeDesktopEntryValue(exec.toStdString()));
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    bool wasQuoted = false;
    const auto finish = [&] {
        if (!inArgument) return;
        // One quoted section exempts the whole word from expansion, so a%u"b" keeps its %u.
        if (wasQuoted) {
            arguments.push_back(current);
        } else if (const auto expanded = expand(current, target)) {
            arguments.push_back(*expanded);
        }
        current.clear();
        inArgument = wasQuoted = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < line.size()) {
                current += line[++i];
            } else {
                current += c;
            }
        } else if (c == u'"') {
            // The quote itself opens an argument, so "" yields an empty word.
            quoted = wasQuoted = inArgument = true;
        } else if (c.isSpace()) {
            finish();
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) return std::nullopt;
    finish();
    if (arguments.isEmpty()) return std::nullopt;
    return arguments;
}

std::optional<QStringList> execCommand(const QString& exec) {
    const auto arguments = execArguments(exec, QString());
    if (!arguments) return std::nullopt;
    for (qsizetype i = 0; i < arguments->size(); ++i) {
        const QString& word = (*arguments)[i];
        // For env LANG=C gedit x the first two words are skipped and gedit x is returned.
        if (word != QLatin1String("env") && !word.contains(u'=')) return arguments->mid(i);
    }
    return std::nullopt;
}

std::optional<QString> execProgramName(const QString& exec) {
    const auto command = execCommand(exec);
    if (!command) return std::nullopt;
    return QFileInfo(command->front()).fileName();
}

}  // namespace zivo::host

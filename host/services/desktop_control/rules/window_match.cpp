/*
 * Finds the desktop entry a window belongs to by trying rules in turn, each over all entries, and
 * returning the first hit. The window's own ids and its WM_CLASS are compared directly. The last
 * rule reduces both the window's process and the entry's command to a name, using the same
 * interpreter and script helpers on each side, so a script is matched by its own name and not by
 * the interpreter's.
 */
#include "host/services/desktop_control/rules/window_match.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zivo::host::desktop_control {
namespace {

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString stem(const QString& id) {
    return id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
}

// A program that runs a script or class named in its arguments, whatever its
// version suffix ("python3.11", "tclsh8.6").
bool isInterpreter(const QString& program) {
    static const QStringList kInterpreters{
        QStringLiteral("python"), QStringLiteral("pypy"),   QStringLiteral("perl"), QStringLiteral("ruby"),
        QStringLiteral("node"),   QStringLiteral("nodejs"), QStringLiteral("java"), QStringLiteral("sh"),
        QStringLiteral("bash"),   QStringLiteral("dash"),   QStringLiteral("zsh"),  QStringLiteral("ksh"),
        QStringLiteral("lua"),    QStringLiteral("luajit"), QStringLiteral("gjs"),  QStringLiteral("php"),
        QStringLiteral("tclsh"),  QStringLiteral("wish"),   QStringLiteral("mono"), QStringLiteral("electron"),
    };
    static const QRegularExpression kVersion(QStringLiteral("[0-9.]+$"));
    // The pattern is removed from a copy, since the name passed in is const: "python3.11" becomes
    // "python", and a name with no version stays whole.
    return kInterpreters.contains(QString(program).remove(kVersion));
}

// The script, module, archive or class an interpreter's arguments name: the
// first word that is no option, the value of -jar or -m; none for a command
// given inline (-c, -e).
std::optional<QString> scriptIn(const QStringList& arguments) {
    static const QStringList kNamesScript{QStringLiteral("-jar"), QStringLiteral("-m")};
    static const QStringList kTakesValue{QStringLiteral("-cp"), QStringLiteral("-classpath"),
                                         QStringLiteral("--class-path"), QStringLiteral("-W"), QStringLiteral("-X")};
    static const QStringList kInline{QStringLiteral("-c"), QStringLiteral("-e"), QStringLiteral("--eval")};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (kInline.contains(word)) return std::nullopt;
        // value() gives an empty string past the end, so a trailing "-m" yields an empty name,
        // which runsEntry refuses, and no out-of-range access.
        if (kNamesScript.contains(word) || word == QLatin1String("--")) return arguments.value(i + 1);
        // The option's value is skipped together with it, or it would pass for the script: in "-cp
        // lib.jar Main" the answer is "Main", not "lib.jar".
        if (kTakesValue.contains(word)) {
            ++i;
            continue;
        }
        if (!word.startsWith(u'-')) return word;
    }
    return std::nullopt;
}

// A window's own name for its entry as a desktop-file id.
QString asDesktopId(const QString& name) {
    const QString id = fileName(name);
    // An empty name stays empty and does not become ".desktop", so the caller can tell that the
    // window gave no id.
    if (id.isEmpty() || id.endsWith(QLatin1String(".desktop"))) return id;
    return id + QLatin1String(".desktop");
}

// Compares without regard to case. Two empty names do not match, or an entry with no
// StartupWMClass would claim a window with no class.
bool sameName(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name a process answers to: the script its interpreter runs, else its
// program's file name.
QString processName(const WindowFacts& window) {
    // With neither an executable nor arguments the name comes out empty, and then no entry matches
    // by process.
    const QString program = fileName(!window.executable.isEmpty() ? window.executable : window.commandLine.value(0));
    if (isInterpreter(program)) {
        if (const auto script = scriptIn(window.commandLine.mid(1))) return fileName(*script);
    }
    return program;
}

// An entry run through an interpreter matches by its script alone: "python3 /opt/a/tool.py"
// matches the process name "tool.py", but not another Python program. Other entries match by the
// program as written or as resolved through symlinks, and case counts in both.
bool runsEntry(const QString& process, const EntryFacts& entry) {
    const QStringList& command = entry.command;
    if (command.isEmpty() || process.isEmpty()) return false;
    const QString written = fileName(command.front());
    const QString resolved = fileName(entry.resolvedProgram);
    if (isInterpreter(resolved.isEmpty() ? written : resolved)) {
        const auto script = scriptIn(command.mid(1));
        return script && fileName(*script) == process;
    }
    return process == written || process == resolved;
}

}  // namespace

std::optional<QString> matchingEntryId(const WindowFacts& window, const std::vector<EntryFacts>& entries) {
    for (const QString& own : {asDesktopId(window.gtkApplicationId), asDesktopId(window.kdeDesktopFile)}) {
        for (const EntryFacts& entry : entries) {
            // This comparison is exact, case included, unlike the WM_CLASS rules below.
            if (!own.isEmpty() && entry.id == own) return entry.id;
        }
    }
    // The class comes before the instance, so a class match on a late entry wins over an instance
    // match on an early one.
    const QString classes[] = {window.className, window.instance};
    for (const QString& name : classes) {
        for (const EntryFacts& entry : entries) {
            if (sameName(entry.startupWMClass, name)) return entry.id;
        }
    }
    for (const QString& name : classes) {
        if (name.isEmpty()) continue;
        // Ids seldom hold spaces, so a class such as "Text Editor" is also tried as "Text-Editor",
        // which matches "text-editor.desktop".
        const QString dashed = QString(name).replace(u' ', u'-');
        for (const EntryFacts& entry : entries) {
            if (sameName(stem(entry.id), name) || sameName(stem(entry.id), dashed)) return entry.id;
        }
    }
    const QString process = processName(window);
    for (const EntryFacts& entry : entries) {
        if (runsEntry(process, entry)) return entry.id;
    }
    return std::nullopt;
}

}  // namespace zivo::host::desktop_control

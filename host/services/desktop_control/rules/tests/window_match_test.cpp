/*
 * Checks which installed app a window is matched to, given what the window says about itself and
 * the process behind it. The window's own application ids come first, then its class and instance,
 * then the program and whatever an interpreter runs. Many rows carry clues that point to different
 * entries, so they pin the order of the rules and not just each rule alone. All rows search the
 * same list of entries.
 */
#include "host/services/desktop_control/rules/window_match.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

// Takes the window class last because few entries have one, although EntryFacts wants it second.
// An empty wmClass stands for an entry without StartupWMClass, and an empty resolved for a command
// whose program has no known path.
EntryFacts entry(const char* id, QStringList command, const char* resolved = "", const char* wmClass = "") {
    return {QString::fromUtf8(id), QString::fromUtf8(wmClass), std::move(command), QString::fromUtf8(resolved)};
}

// Installed apps as a desktop might have them, the more important first.
const std::vector<EntryFacts>& installed() {
    // Built once and shared by every case, so a new entry can change the answer of rows that exist
    // already. idle.desktop and tool.desktop both resolve to python3.11 on purpose: the path of
    // the program cannot tell them apart, only the module or script can.
    static const std::vector<EntryFacts> entries{
        entry("org.gnome.TextEditor.desktop", {"gnome-text-editor"}, "/usr/bin/gnome-text-editor"),
        entry("org.kde.dolphin.desktop", {"dolphin"}, "/usr/bin/dolphin"),
        entry("code.desktop", {"/usr/share/code/code", "--unity-launch"}, "/usr/share/code/code", "Code"),
        entry("firefox-esr.desktop", {"/usr/lib/firefox-esr/firefox-esr"}, "/usr/lib/firefox-esr/firefox-esr"),
        // A shell script on the PATH that `exec`s the real program of that name.
        entry("chromium.desktop", {"chromium"}, "/usr/bin/chromium"),
        entry("wrapped.desktop", {"/opt/wrapped/bin/wrapped-app"}, "/opt/wrapped/bin/wrapped-app"),
        entry("idle.desktop", {"python3", "-m", "idlelib"}, "/usr/bin/python3.11"),
        entry("quodlibet.desktop", {"quodlibet"}, "/usr/bin/quodlibet"),
        entry("tool.desktop", {"python3", "/opt/tool/tool.py"}, "/usr/bin/python3.11"),
        entry("ide.desktop", {"java", "-jar", "/opt/ide/ide.jar"}, "/usr/lib/jvm/bin/java"),
        entry("py-game.desktop", {"/opt/game/start"}, "", "PyGame"),
        entry("xterm.desktop", {"xterm"}, "/usr/bin/xterm"),
    };
    return entries;
}

TEST(WindowMatch, FollowsTheShellsOrderOfRules) {
    struct Case {
        const char* what;
        WindowFacts window;
        std::optional<QString> id;
    };
    // Puts the interpreter in front, as in a real command line, so the matcher has to step over it
    // and its options. In "-X dev -m idlelib" the word dev belongs to -X and is not the script, so
    // the module idlelib decides. After "-c" comes code, so "import idlelib" must not lead to
    // idle.desktop.
    const auto python = [](QStringList arguments) {
        return QStringList{QStringLiteral("/usr/bin/python3")} + arguments;
    };
    // The window facts are, in order, the GTK application id, the KDE desktop file, the instance,
    // the class, the executable and its arguments. In the first row the class XTerm alone would
    // give xterm.desktop, but the GTK id is asked first. An id that no entry has does not end the
    // search: org.example.Unknown falls through to the class. "Firefox ESR" is lowercased and its
    // space becomes a dash, which gives firefox-esr. In the row with class PyGame and instance
    // xterm, StartupWMClass wins over the file id.
    const Case cases[] = {
        {"the GTK application id wins over a class naming another entry",
         {"org.gnome.TextEditor", "", "xterm", "XTerm", "/usr/bin/gnome-text-editor", {}},
         QStringLiteral("org.gnome.TextEditor.desktop")},
        {"the KDE desktop file, as a name or a path",
         {"", "org.kde.dolphin", "dolphin", "dolphin", "/usr/bin/dolphin", {}},
         QStringLiteral("org.kde.dolphin.desktop")},
        {"the KDE desktop file as a path",
         {"", "/usr/share/applications/org.kde.dolphin.desktop", "", "", "", {}},
         QStringLiteral("org.kde.dolphin.desktop")},
        {"an unknown own id falls through to the class",
         {"org.example.Unknown", "", "xterm", "XTerm", "", {}},
         QStringLiteral("xterm.desktop")},
        {"StartupWMClass against the class, in any case",
         {"", "", "code", "code", "/usr/share/code/code", {}},
         QStringLiteral("code.desktop")},
        {"StartupWMClass before a file id the instance names",
         {"", "", "xterm", "PyGame", "/usr/bin/python3.11", python({"/opt/game/main.py"})},
         QStringLiteral("py-game.desktop")},
        {"a Python app matched by its class alone",
         {"", "", "main", "PyGame", "/usr/bin/python3.11", python({"-u", "/home/u/game/main.py"})},
         QStringLiteral("py-game.desktop")},
        {"the class as a file id, spaces as dashes",
         {"", "", "", "Firefox ESR", "", {}},
         QStringLiteral("firefox-esr.desktop")},
        {"the class as a file id before the program",
         {"", "", "", "XTerm", "/usr/lib/chromium/chromium", {"chromium"}},
         QStringLiteral("xterm.desktop")},
        {"the instance as a file id", {"", "", "xterm", "UXTerm", "", {}}, QStringLiteral("xterm.desktop")},
        {"a wrapper that execs the program of its own name",
         {"", "", "chromium-browser", "Chromium-browser", "/usr/lib/chromium/chromium", {"/usr/lib/chromium/chromium"}},
         QStringLiteral("chromium.desktop")},
        {"the program's file name",
         {"", "", "", "", "/usr/bin/quodlibet", {"quodlibet"}},
         QStringLiteral("quodlibet.desktop")},
        {"the program by its path",
         {"", "", "", "", "/opt/wrapped/bin/wrapped-app", {}},
         QStringLiteral("wrapped.desktop")},
        {"a script an interpreter runs",
         {"", "", "", "", "/usr/bin/python3.11", python({"/opt/tool/tool.py"})},
         QStringLiteral("tool.desktop")},
        {"a module an interpreter runs",
         {"", "", "", "", "/usr/bin/python3.11", python({"-X", "dev", "-m", "idlelib"})},
         QStringLiteral("idle.desktop")},
        {"an archive java runs",
         {"", "", "", "", "/usr/lib/jvm/bin/java", {"java", "-Xmx1g", "-jar", "/opt/ide/ide.jar"}},
         QStringLiteral("ide.desktop")},
        {"a script with a #! line run by its name",
         {"", "", "", "", "/usr/bin/python3.11", python({"/usr/bin/quodlibet", "--play"})},
         QStringLiteral("quodlibet.desktop")},
        {"another script of the same interpreter is no match",
         {"", "", "", "", "/usr/bin/python3.11", python({"/home/u/other.py"})},
         std::nullopt},
        {"an interpreter given a command inline is no match",
         {"", "", "", "", "/usr/bin/python3.11", python({"-c", "import idlelib"})},
         std::nullopt},
        {"the program from the command line when the executable is unreadable",
         {"", "", "", "", "", {"/usr/bin/xterm"}},
         QStringLiteral("xterm.desktop")},
        {"nothing known", {"", "", "foo", "Foo", "/usr/bin/foo", {"foo"}}, std::nullopt},
        {"nothing at all", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Where no id is expected, a near miss counts as a failure: another script run by
        // python3.11 must not be taken for idle.desktop or tool.desktop.
        EXPECT_EQ(matchingEntryId(c.window, installed()), c.id);
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control

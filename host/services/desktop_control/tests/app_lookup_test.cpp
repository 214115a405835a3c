/*
 * Checks how an app name is matched to a desktop entry, and how running apps change that answer.
 * The fixture writes .desktop files into a temporary folder pair, parses them into the fake
 * session's installed list and looks names up with findApp, so a test has to write its files
 * before it calls load. Other tests fill the fake session's running list by hand, or pass a fake
 * clock, to check the order of matching and the age limit of a launch.
 */
#include "host/services/desktop_control/app_lookup.h"
#include "host/services/desktop_control/xdg_entries.h"
#include "testing/desktop_control/fake_desktop_session.h"
#include "testing/qt/fake_clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

// Passed as the caller's own process ID, which lookups skip. It differs from the other pids used
// here (7, 10, 11 and 12), so those apps stay eligible.
constexpr std::int64_t kOwnPid = 4242;

// Two XDG data folders, the user's first, with the entries the test writes.
class FakeXdgTree : public ::testing::Test {
protected:
    void write(const QString& folder, const QString& relative, const QByteArray& text) {
        const QString path = root_.filePath(folder + QStringLiteral("/applications/") + relative);
        // QFile doesn't create parent folders, and relative may hold one, as in kde/kate.desktop.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failure here returns from this helper only, and the test body runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The extra lines follow Name directly, so they fall in the same [Desktop Entry] group. Each
    // must bring its own newline.
    static QByteArray app(const char* name, const char* extra = "") {
        return QByteArray("[Desktop Entry]\nType=Application\nExec=true\nName=") + name + "\n" + extra;
    }
    // The order of the folders is their precedence: for the same id, the entry under user wins
    // over the one under system.
    void load() { session_.installed = readDesktopEntries({root_.filePath("user"), root_.filePath("system")}); }
    std::optional<FoundApp> find(const QString& name) { return findApp(session_, name, kOwnPid); }

    QTemporaryDir root_;
    FakeDesktopSession session_;
};

TEST_F(FakeXdgTree, EntriesByIdTheUsersFileWinsAlsoWhenItHides) {
    write("system", "org.gnome.Calculator.desktop", app("Calculator"));
    write("system", "kde/kate.desktop", app("Kate"));
    write("system", "helper.desktop", app("Helper", "NoDisplay=true\n"));
    write("system", "gone.desktop", app("Gone"));
    write("user", "gone.desktop", app("Gone", "Hidden=true\n"));
    write("system", "editor.desktop", app("System Editor"));
    write("user", "editor.desktop", app("My Editor"));
    write("system", "notes.txt", app("Not an entry"));
    load();
    QStringList seen;
    for (const DesktopEntry& entry : session_.installed) seen.push_back(entry.id + u'=' + entry.name);
    // Sorted so that the check doesn't depend on the order in which files are read.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"editor.desktop=My Editor", "kde-kate.desktop=Kate",
                                 "org.gnome.Calculator.desktop=Calculator"}));
}

TEST_F(FakeXdgTree, TheCacheReadsAgainWhenAnEntryComesOrGoes) {
    write("system", "calc.desktop", app("Calculator"));
    DesktopEntryCache cache({root_.filePath("user"), root_.filePath("system")});
    ASSERT_EQ(cache.entries().size(), 1u);
    // The user's applications folder doesn't exist until this write, so the cache must also notice
    // a folder that appears after its first read.
    write("user", "sub/editor.desktop", app("Editor"));
    EXPECT_EQ(cache.entries().size(), 2u);
    ASSERT_TRUE(QFile::remove(root_.filePath("system/applications/calc.desktop")));
    // An assertion, because front() below needs a non-empty list.
    ASSERT_EQ(cache.entries().size(), 1u);
    EXPECT_EQ(cache.entries().front().id, QStringLiteral("sub-editor.desktop"));
}

TEST_F(FakeXdgTree, FindAppPasses) {
    // Listed before the exact file-name match, but found only by its name.
    write("user", "a-editor.desktop", app("Editor"));
    write("system", "editor.desktop", app("Text Editor", "GenericName=Notepad\n"));
    write("system", "org.gnome.Calculator.desktop", app("GNOME Calculator"));
    write("system", "org.gnome.Nautilus.desktop", app("Files"));
    write("system", "secret.desktop", app("Secret", "NoDisplay=true\n"));
    load();
    struct Case {
        const char* name;
        std::optional<QString> id;
        QString display;
    };
    // Together the cases show that outer whitespace, letter case and a .app ending don't matter,
    // while a control character inside the name matches nothing. A path is not followed to a file,
    // and a NoDisplay entry can't be found even by its exact file name.
    const Case cases[] = {
        // The built-in name answers with the installed entry's own name.
        {"Calculator", QStringLiteral("org.gnome.Calculator.desktop"), QStringLiteral("GNOME Calculator")},
        {" Finder.app ", QStringLiteral("org.gnome.Nautilus.desktop"), QStringLiteral("Files")},
        // The file-name pass runs over every folder before any name is compared.
        {"editor", QStringLiteral("editor.desktop"), QStringLiteral("Text Editor")},
        {"org.gnome.nautilus", QStringLiteral("org.gnome.Nautilus.desktop"), QStringLiteral("Files")},
        {"text editor", QStringLiteral("editor.desktop"), QStringLiteral("Text Editor")},
        {"notepad", QStringLiteral("editor.desktop"), QStringLiteral("Text Editor")},
        {"secret", std::nullopt, {}},
        {"Apple Notes", std::nullopt, {}},
        {"nothing like it", std::nullopt, {}},
        {"../system/applications/editor", std::nullopt, {}},
        {"editor\t", QStringLiteral("editor.desktop"), QStringLiteral("Text Editor")},
        {"edi\u0007tor", std::nullopt, {}},
        {"", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = find(QString::fromUtf8(c.name));
        // Stops on a mismatch, so once found holds a value, c.id can be dereferenced as well.
        ASSERT_EQ(found.has_value(), c.id.has_value());
        if (!found) continue;
        EXPECT_EQ(found->entry.id, *c.id);
        EXPECT_EQ(found->displayName, c.display);
    }
}

TEST_F(FakeXdgTree, ARunningAppIsPreferredButNeverThisProcess) {
    write("system", "editor.desktop", app("Editor"));
    write("user", "editor-nightly.desktop", app("Editor"));
    load();
    // The user's folder is read first, so its single entry leads the list. The assertion below
    // guards that assumption.
    const DesktopEntry nightly = session_.installed.front();
    ASSERT_EQ(nightly.id, QStringLiteral("editor-nightly.desktop"));
    DesktopEntry system;
    for (const DesktopEntry& e : session_.installed) {
        if (e.id == QStringLiteral("editor.desktop")) system = e;
    }
    // Not running: the file-name pass finds the system copy.
    EXPECT_EQ(find(QStringLiteral("editor"))->entry.id, QStringLiteral("editor.desktop"));
    // Running from the user's folder: that copy.
    session_.running = {{7, nightly, QStringLiteral("Editor"), {}, true, false, {}}};
    EXPECT_EQ(find(QStringLiteral("editor"))->entry.id, QStringLiteral("editor-nightly.desktop"));
    // This process itself never counts.
    session_.running = {{kOwnPid, nightly, QStringLiteral("Editor"), {}, true, false, {}}};
    // With its own process skipped, the lookup falls back to the installed entries, where the
    // file-name pass picks the system copy again.
    EXPECT_EQ(find(QStringLiteral("editor"))->entry.id, QStringLiteral("editor.desktop"));
}

TEST(RunningApp, FrontmostFirstThenNameThenIdPasses) {
    const DesktopEntry calc{"org.gnome.Calculator.desktop", "Calculator", {}, {}, {}, {}, {}, {}};
    const DesktopEntry kcalc{"kcalc.desktop", "KCalc", {}, {}, {}, {}, {}, {}};
    FakeDesktopSession session;
    // Pid 10 shows the name Calculator although its entry is called KCalc, so the same query can
    // match two apps and the order of the passes decides.
    session.running = {{10, kcalc, QStringLiteral("Calculator"), {}, true, false, {}},
                       {11, calc, QStringLiteral("Calculator"), {}, true, false, {}},
                       {12, std::nullopt, QStringLiteral("xterm"), {}, true, false, {}}};
    EXPECT_EQ(runningApp(session, QStringLiteral("calculator"), kOwnPid)->pid, 10);
    session.frontPid = 11;
    EXPECT_EQ(runningApp(session, QStringLiteral("calculator"), kOwnPid)->pid, 11);
    // Being in front isn't enough: pid 11 is frontmost but doesn't match kcalc, so pid 10 is
    // returned.
    EXPECT_EQ(runningApp(session, QStringLiteral("kcalc"), kOwnPid)->pid, 10);
    EXPECT_EQ(runningApp(session, QStringLiteral("org.gnome.calculator.desktop"), kOwnPid)->pid, 11);
    // Without an installed entry an app is not found by name.
    EXPECT_EQ(runningApp(session, QStringLiteral("xterm"), kOwnPid), std::nullopt);
}

TEST(FreshLaunch, LessThanThreeSecondsAgo) {
    // The clock reads this variable through a reference and nothing changes it, so time stands
    // still and the ages below are exact to the millisecond.
    std::chrono::microseconds now{100'000'000};
    const platform::FakeClock clock([&] { return now; }, 1'000'000);
    const std::int64_t wallNow = clock.wallMilliseconds();
    struct Case {
        std::optional<std::int64_t> launchedAgoMs;
        bool finished;
        bool fresh;
    };
    // The limit is exclusive: 2900 ms is fresh, 3000 ms is not. Without a launch time,
    // finishedLaunching decides, and an app still launching counts as fresh.
    const Case cases[] = {
        {2900, true, true},          {3000, true, false},         {0, true, true},
        {std::nullopt, false, true}, {std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        RunningApp app;
        app.finishedLaunching = c.finished;
        if (c.launchedAgoMs) app.launchedAtMs = wallNow - *c.launchedAgoMs;
        EXPECT_EQ(isFreshLaunch(app, clock), c.fresh) << c.launchedAgoMs.value_or(-1) << " " << c.finished;
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control

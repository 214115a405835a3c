/*
 * Drives ExecutorKinds with action maps and checks two things: the answer map it gives back, and
 * what it asked of the desktop. The fixture wires it to a fake session that records open requests,
 * a confirmer with a scripted reply, and lambdas that note started programs and step-aside calls.
 * Most tests go through the fixture's perform helper, which insists on a single immediate answer.
 * The tests change the session, the permission flag and the files on disk after everything is
 * built, so they also rely on these being read afresh for each action.
 */
#include "host/services/desktop_control/executor_kinds.h"
#include "testing/desktop_control/fake_desktop_session.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

using engine::EncodableMap;

// Leaves mimeTypes empty, so such an entry is found by its name or through session_.defaults,
// never because it declares a web scheme.
DesktopEntry browserEntry(const char* id, const char* name, const char* exec) {
    DesktopEntry e;
    e.id = QString::fromLatin1(id);
    e.name = QString::fromLatin1(name);
    e.exec = QString::fromLatin1(exec);
    return e;
}

// The entry is called "Firefox ESR", but when a request names firefox the answer is expected to
// say "Firefox".
const DesktopEntry kFirefoxEsr =
    browserEntry("firefox-esr.desktop", "Firefox ESR", "/usr/lib/firefox-esr/firefox-esr %u");
const DesktopEntry kChromiumEntry = browserEntry("chromium.desktop", "Chromium", "chromium %U");
const DesktopEntry kSurf = browserEntry("org.example.Surf.desktop", "Surf", "surf %u");

// The one installed entry that declares inode/directory. Replacing session_.installed without it
// leaves folders with no handler.
DesktopEntry folderHandler() {
    DesktopEntry e = browserEntry("org.example.Files.desktop", "Files", "/usr/bin/files %U");
    e.mimeTypes = {QStringLiteral("inode/directory")};
    return e;
}

// The whole map is compared, so an answer carrying an additional key, such as app, does not equal
// this one.
EncodableMap answer(bool success, const QString& message) {
    return EncodableMap{{"success", success}, {"message", message}};
}

// The answer once a browser has been chosen. It names the app on failure too, while a request
// refused before that point gets the shorter answer().
EncodableMap page(bool success, const QString& message, const QString& app) {
    return EncodableMap{{"success", success}, {"message", message}, {"app", app}};
}

// Replies with a fixed choice and keeps each question, so a test can check the wording as well as
// whether anything was asked. It declines unless a test sets accept.
struct ScriptedConfirmer final : Confirmer {
    bool confirm(const Confirmation& question) override {
        asked.push_back(question);
        return accept;
    }
    bool accept = false;
    std::vector<Confirmation> asked;
};

// Used for a query or address that is absent, empty or too long; kNotWeb is for an address that is
// present but is not a plain http or https one.
const QString kUnsupported = QStringLiteral("That action isn’t supported yet.");
const QString kNotWeb = QStringLiteral("Please use a normal http or https website address.");

// Members are initialised in the order they are declared and destroyed in reverse. The order below
// therefore matters: workflows_ is computed from dir_, and appActions_ and kinds_ hold on to
// objects that have to exist before them and outlive them.
class ExecutorKindsTest : public ::testing::Test {
protected:
    // The body runs after kinds_ has been built, so the entries and the default set here reach it
    // through the session it refers to.
    ExecutorKindsTest() {
        session_.installed = {kFirefoxEsr, kChromiumEntry, kSurf, folderHandler()};
        session_.defaults[QStringLiteral("x-scheme-handler/https")] = {kSurf.id};
        QDir().mkpath(workflows_);
    }

    // Writes a small script into the workflows folder. Passing false leaves out the execute
    // permission, which makes a file that is there but is not a program. A failed ASSERT in here
    // returns from this helper only, not from the test that called it.
    void makeWorkflow(const QString& name, bool executable = true) {
        QFile file(workflows_ + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // Takes the kind out of the action so that callers write it once; an action with no kind is
    // sent with an empty one. The callback refers to a local vector, so the answer has to arrive
    // before kinds_.perform returns, and exactly one is expected.
    EncodableMap perform(EncodableMap action) {
        const QString kind =
            action.find(QStringLiteral("kind")) ? *action.find(QStringLiteral("kind"))->asString() : QString();
        std::vector<EncodableMap> answers;
        kinds_.perform(kind, action, [&answers](EncodableMap map) { answers.push_back(std::move(map)); });
        EXPECT_EQ(answers.size(), 1u);
        // With no answer the check above has already failed; the empty map just avoids reading the
        // front of an empty vector.
        return answers.empty() ? EncodableMap{} : answers.front();
    }

    // Keeps the addresses of open requests only, because the session records other kinds of
    // request in the same list.
    std::vector<QString> openedUrls() const {
        std::vector<QString> urls;
        for (const auto& request : session_.requests) {
            if (request.kind == FakeDesktopSession::Request::Kind::open) urls.push_back(request.open.url);
        }
        return urls;
    }

    QTemporaryDir dir_;
    QString workflows_ = dir_.path() + QStringLiteral("/workflows");
    // The single fake time that the timer source and the clock both read. The timer source moves
    // it through its second lambda.
    std::chrono::microseconds time_{0};
    platform::FakeTimerSource timers_{{[this] { return time_; }, [this](std::chrono::microseconds t) { time_ = t; }}};
    platform::Scheduler scheduler_{timers_};
    platform::FakeClock clock_{[this] { return time_; }, 1'800'000'000'000};
    FakeDesktopSession session_;
    FakeInputInjector injector_;
    FakeFocusReader focus_;
    ScriptedConfirmer confirmer_;
    // Read through lambdas by both appActions_ and kinds_ at the moment of use, so a test can
    // switch the permission after they are built.
    bool allowed_ = false;
    // Full paths of the programs handed to the launcher, in order.
    std::vector<QString> started_;
    // What each step-aside call was given: the workflow's name or a program's short name in the
    // tests below.
    std::vector<std::optional<QString>> stepAsides_;
    AppActions appActions_{{session_,
                            injector_,
                            focus_,
                            scheduler_,
                            clock_,
                            [this] { return allowed_; },
                            {},
                            4242,
                            QStringLiteral("Zivo")}};
    // Filled by position. dir_ serves as the folder where user-dirs.dirs is looked for, which is
    // why the folder test writes that file there.
    ExecutorKinds kinds_{{session_, confirmer_, &appActions_, [this] { return allowed_; },
                          [this](const std::optional<QString>& program) { stepAsides_.push_back(program); },
                          [this](const QString& program) {
                              // Notes the program and reports a successful start without running
                              // anything. The test of a failed start builds its own ExecutorKinds,
                              // whose launcher returns false.
                              started_.push_back(program);
                              return true;
                          },
                          QStringLiteral("/home/ann"), QStringLiteral("/home/ann/.local/share"), workflows_,
                          dir_.path(), QStringLiteral("www.google.com")}};
};

TEST_F(ExecutorKindsTest, AWorkflowRunsOnlyWhenItIsAProgramThereAndTheUserSaysRun) {
    makeWorkflow(QStringLiteral(" Backup "));
    makeWorkflow(QStringLiteral("notes"), false);
    // Exactly 100 characters, the longest name accepted; the refused list has one of 101.
    makeWorkflow(QString(100, u'w'));
    // A folder normally carries the execute permission as well, so checking that permission alone
    // would let this name through.
    QDir().mkpath(workflows_ + QStringLiteral("/folder"));
    // The refusal names the folder actually read.
    const QString kNoWorkflow =
        QStringLiteral("Put a program with that name in your Zivo workflows folder (") + workflows_ + ") first.";
    // Refused before anyone is asked: nothing by that name, not a program,
    // outside the folder, hidden, blank, over 100 characters.
    const QString refused[] = {QStringLiteral("missing"), QStringLiteral("notes"),     QStringLiteral("folder"),
                               QStringLiteral("../x"),    QStringLiteral(".hidden"),   QStringLiteral("   "),
                               QString(101, u'w'),        QString::fromUtf8("a\0b", 3)};
    // The last name has a NUL in its middle, kept because fromUtf8 is given the length 3. Treated
    // as a C string it would end after "a", so it is refused like the others.
    for (const QString& name : refused) {
        EXPECT_EQ(perform({{"kind", "run_workflow"}, {"name", name}}), answer(false, kNoWorkflow))
            << name.toStdString();
    }
    EXPECT_EQ(perform({{"kind", "run_workflow"}}), answer(false, kNoWorkflow));
    // No question was put for any of the names above: the checks come first, and the user is never
    // asked about something that could not run.
    EXPECT_TRUE(confirmer_.asked.empty());

    // Cancel is the default answer, and nothing starts.
    EXPECT_EQ(perform({{"kind", "run_workflow"}, {"name", QString(100, u'w')}}),
              answer(false, QStringLiteral("Cancelled. The workflow was not started.")));
    // An ASSERT, because the next lines index the first question.
    ASSERT_EQ(confirmer_.asked.size(), 1u);
    EXPECT_EQ(confirmer_.asked[0].cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(confirmer_.asked[0].accept, QStringLiteral("Run workflow"));
    EXPECT_TRUE(started_.empty());

    // The name keeps its spaces in the question, the program and the answer.
    confirmer_.accept = true;
    EXPECT_EQ(perform({{"kind", "run_workflow"}, {"name", " Backup "}}),
              answer(true, QStringLiteral("Started the workflow “ Backup ”. Check its own windows or messages for "
                                          "completion or any requests.")));
    EXPECT_EQ(confirmer_.asked.back().title, QStringLiteral("Run workflow “ Backup ”?"));
    // The list holds this one start, so the cancelled run earlier added nothing.
    EXPECT_EQ(started_, std::vector<QString>{workflows_ + QStringLiteral("/ Backup ")});
    // The workflow's name is passed on here, not its path.
    EXPECT_EQ(stepAsides_.back(), QStringLiteral(" Backup "));
}

// The user agrees, but the launcher returns false, and the answer has to report that and not claim
// a start. AppActions is null and the permission and step-aside callbacks are empty, so running a
// workflow must manage without them.
TEST_F(ExecutorKindsTest, AWorkflowThatCannotStartSaysSo) {
    makeWorkflow(QStringLiteral("sync"));
    confirmer_.accept = true;
    ExecutorKinds failing{{session_,
                           confirmer_,
                           nullptr,
                           {},
                           {},
                           [](const QString&) { return false; },
                           QStringLiteral("/home/ann"),
                           QString(),
                           workflows_,
                           QString()}};
    // The perform helper is bound to kinds_, so the answers are collected by hand for this other
    // instance.
    std::vector<EncodableMap> answers;
    failing.perform(QStringLiteral("run_workflow"), {{"kind", "run_workflow"}, {"name", "sync"}},
                    [&answers](EncodableMap map) { answers.push_back(std::move(map)); });
    EXPECT_EQ(answers, std::vector<EncodableMap>{answer(false, QStringLiteral("Couldn’t start the workflow."))});
}

// The folder is a fixed lower-case keyword, not a path: "Desktop" with a capital and "../etc" are
// both refused. Music has no line in user-dirs.dirs and falls back to /home/ann/Music, whereas
// movies follows XDG_VIDEOS_DIR to /home/ann/Filme.
TEST_F(ExecutorKindsTest, FoldersOpenInTheDesktopsFolderHandler) {
    const QString opened = QStringLiteral("Opened the folder in the file manager.");
    struct Case {
        EncodableMap action;
        const char* path;     // null: refused without opening
        const char* refusal;  // with no path
    };
    const char* unsupported = "That folder is not supported.";
    const Case cases[] = {
        {{{"kind", "open_folder"}, {"folder", "home"}}, "/home/ann", nullptr},
        {{{"kind", "open_folder"}, {"folder", "music"}}, "/home/ann/Music", nullptr},
        // Where the user's own user-dirs.dirs puts it, by the desktop's name.
        {{{"kind", "open_folder"}, {"folder", "movies"}}, "/home/ann/Filme", nullptr},
        // Set to the home folder: the desktop has none.
        {{{"kind", "open_folder"}, {"folder", "templates"}}, nullptr, "You don’t have a Templates folder."},
        {{{"kind", "open_folder"}, {"folder", "Desktop"}}, nullptr, unsupported},
        {{{"kind", "open_folder"}, {"folder", "../etc"}}, nullptr, unsupported},
        {{{"kind", "open_folder"}}, nullptr, unsupported},
    };
    // Written after kinds_ was built, so the file has to be read when an action runs and not at
    // construction.
    QFile userDirs(dir_.path() + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    // "$HOME/" names the home folder itself once the trailing slash is ignored, and that is how a
    // folder is marked as absent.
    userDirs.write("XDG_VIDEOS_DIR=\"$HOME/Filme\"\nXDG_TEMPLATES_DIR=\"$HOME/\"\n");
    userDirs.close();
    for (const Case& c : cases) {
        // Emptied for each row, so that the count below covers this action alone.
        session_.requests.clear();
        const EncodableMap got = perform(c.action);
        if (!c.path) {
            EXPECT_EQ(got, answer(false, QString::fromUtf8(c.refusal)));
            EXPECT_TRUE(session_.requests.empty());
            continue;
        }
        EXPECT_EQ(got, answer(true, opened));
        ASSERT_EQ(session_.requests.size(), 1u);
        EXPECT_EQ(session_.requests[0].open.path, QString::fromLatin1(c.path));
        EXPECT_EQ(session_.requests[0].open.entry->id, QStringLiteral("org.example.Files.desktop"));
        // The step-aside call gets the short name "files", not the entry's id or the path in its
        // command.
        EXPECT_EQ(stepAsides_.back(), QStringLiteral("files"));
    }
    // A failure names the folder it was about.
    session_.openFails = true;
    // The message shortens the home folder to a tilde, giving ~/Filme for /home/ann/Filme. Home
    // itself has no such short form and is called "your home folder".
    EXPECT_EQ(perform({{"kind", "open_folder"}, {"folder", "movies"}}),
              answer(false, QStringLiteral("The system couldn’t open ~/Filme.")));
    EXPECT_EQ(perform({{"kind", "open_folder"}, {"folder", "home"}}),
              answer(false, QStringLiteral("The system couldn’t open your home folder.")));
    // Without an app for folders nothing is asked to open one.
    session_.openFails = false;
    session_.requests.clear();
    // Surf declares no types, so nothing that can open a folder is left.
    session_.installed = {kSurf};
    EXPECT_EQ(perform({{"kind", "open_folder"}, {"folder", "movies"}}),
              answer(false, QStringLiteral("No file manager is set up to open ~/Filme.")));
    EXPECT_TRUE(session_.requests.empty());
}

// Covers both sides of each limit: a query of 500 characters is accepted and one of 501 refused,
// an address of 2000 accepted and one of 2001 refused. An address with a user name or password in
// it is refused even if the user name is empty. An upper-case scheme is accepted and reaches the
// browser in lower case.
TEST_F(ExecutorKindsTest, SearchesAndAddressesAreCheckedBeforeABrowserOpens) {
    const QString search500(500, u'a');
    const QString address2000 = QStringLiteral("https://example.org/") + QString(2000 - 20, u'p');
    struct Case {
        EncodableMap action;
        std::optional<QString> refusal;  // none: opened in Surf, the default browser
        // Left null where only the outcome and the browser matter; the address is then not
        // compared.
        const char* url = nullptr;
    };
    // In the first row each plus becomes %2B, because a bare plus in a query string is commonly
    // read as a space, and the real space becomes %20.
    const Case cases[] = {
        {{{"kind", "web_search"}, {"query", "c++ tips"}},
         std::nullopt,
         "https://www.google.com/search?q=c%2B%2B%20tips"},
        {{{"kind", "web_search"}, {"query", search500}}, std::nullopt},
        {{{"kind", "web_search"}, {"query", QString(501, u'a')}}, kUnsupported},
        {{{"kind", "web_search"}, {"query", ""}}, kUnsupported},
        {{{"kind", "web_search"}}, kUnsupported},
        {{{"kind", "open_url"}, {"url", address2000}}, std::nullopt},
        {{{"kind", "open_url"}, {"url", address2000 + u'p'}}, kUnsupported},
        {{{"kind", "open_url"}}, kUnsupported},
        {{{"kind", "open_url"}, {"url", "example.org"}}, kNotWeb},
        {{{"kind", "open_url"}, {"url", "ftp://example.org/"}}, kNotWeb},
        {{{"kind", "open_url"}, {"url", "https://ann@example.org/"}}, kNotWeb},
        {{{"kind", "open_url"}, {"url", "https://:secret@example.org/"}}, kNotWeb},
        {{{"kind", "open_url"}, {"url", "HTTPS://example.org/a"}}, std::nullopt, "https://example.org/a"},
    };
    QFile userDirs(dir_.path() + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_VIDEOS_DIR=\"$HOME/Films\"\n");
    userDirs.close();
    for (const Case& c : cases) {
        session_.requests.clear();
        const EncodableMap got = perform(c.action);
        if (c.refusal) {
            EXPECT_EQ(got, answer(false, *c.refusal));
            // A refusal has to come before the browser is reached, not after a failed attempt to
            // open the page.
            EXPECT_TRUE(session_.requests.empty());
            continue;
        }
        const bool search = *c.action.find(QStringLiteral("kind"))->asString() == QLatin1String("web_search");
        EXPECT_EQ(got, page(true,
                            search ? QStringLiteral("Opened your Google search in Surf.")
                                   : QStringLiteral("Opened the website in Surf."),
                            QStringLiteral("Surf")));
        ASSERT_EQ(session_.requests.size(), 1u);
        EXPECT_EQ(session_.requests[0].open.entry->id, kSurf.id);
        if (c.url) {
            EXPECT_EQ(session_.requests[0].open.url, QString::fromLatin1(c.url));
        }
    }
}

// " Chrome " is trimmed and finds Chromium, ahead of the default Surf. Safari is not installed, so
// the defaults are tried in order: gone.desktop is skipped and Chromium is next. Netscape with no
// defaults finds nothing although three browsers are installed, since none of them declares a web
// scheme.
TEST_F(ExecutorKindsTest, TheBrowserIsTheOneNamedWhenInstalledElseTheDesktopDefault) {
    struct Case {
        const char* appName;
        QStringList defaults;
        std::optional<QString> app;  // none: no browser at all
    };
    const Case cases[] = {
        {" Chrome ", {QStringLiteral("org.example.Surf.desktop")}, QStringLiteral("Chromium")},
        {"firefox", {}, QStringLiteral("Firefox")},
        {"Safari", {QStringLiteral("gone.desktop"), QStringLiteral("chromium.desktop")}, QStringLiteral("Chromium")},
        {"Brave Browser", {QStringLiteral("org.example.Surf.desktop")}, QStringLiteral("Surf")},
        {"Netscape", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Replaces the default set by the fixture, so each row starts from its own list.
        session_.defaults[QStringLiteral("x-scheme-handler/https")] = c.defaults;
        const EncodableMap got =
            perform({{"kind", "open_url"}, {"url", "https://example.org"}, {"app_name", c.appName}});
        if (c.app) {
            EXPECT_EQ(got, page(true, QStringLiteral("Opened the website in ") + *c.app + u'.', *c.app)) << c.appName;
        } else {
            EXPECT_EQ(got, answer(false, QStringLiteral("I couldn’t find a web browser on this computer.")));
        }
    }
    session_.openFails = true;
    session_.defaults[QStringLiteral("x-scheme-handler/https")] = {kSurf.id};
    // The browser was found but could not open the page, so the answer still names it.
    EXPECT_EQ(perform({{"kind", "web_search"}, {"query", "cats"}}),
              page(false, QStringLiteral("Surf couldn’t open that page."), QStringLiteral("Surf")));
}

// The flag arrives as text and only the exact word "true" counts; "True" and "1" open the page the
// usual way. So does "true" without permission for keyboard control, because allowed_ is read too.
TEST_F(ExecutorKindsTest, OnlyExactlyTrueWithKeyboardControlUsesTheTabInUse) {
    struct Case {
        const char* inTab;
        bool allowed;
        // Whether the tab in use is expected to take the page. This is seen only indirectly, by
        // the address not being among those the session was asked to open.
        bool tab;
    };
    const Case cases[] = {{"true", true, true}, {"True", true, false}, {"1", true, false}, {"true", false, false}};
    for (const Case& c : cases) {
        session_.requests.clear();
        allowed_ = c.allowed;
        std::vector<EncodableMap> answers;
        // Calls kinds_ directly because the helper demands one answer at once, and this test is
        // about which addresses were opened, not about the answer.
        kinds_.perform(QStringLiteral("open_url"),
                       {{"kind", "open_url"}, {"url", "https://www.example.org/x"}, {"in_current_tab", c.inTab}},
                       [&answers](EncodableMap map) { answers.push_back(std::move(map)); });
        const auto urls = openedUrls();
        // Looks for this address among all those opened, so any other open request does not affect
        // the result.
        const bool newWindow =
            std::find(urls.begin(), urls.end(), QStringLiteral("https://www.example.org/x")) != urls.end();
        EXPECT_EQ(newWindow, !c.tab) << c.inTab << c.allowed;
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control

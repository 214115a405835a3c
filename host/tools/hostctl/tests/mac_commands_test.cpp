/*
 * Runs the tool's desktop control commands as child processes and compares their printed JSON with
 * expected values. Pure commands print one object. The mac command carries out a JSON action
 * against a fake desktop, itself described by JSON in the arguments, and prints each request it
 * makes to that desktop before the final answer, so the tests check both what was done and in
 * which order. An action that is refused is still an answer with exit code 0, while input the tool
 * cannot use ends with an error and exit code 1.
 */
#include "testing/app/probe_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// Passes neither an environment nor standard input. A test that needs a home of its own calls
// runProbe directly.
zivo::testing::ProbeRun macHostctl(const QStringList& args) {
    return zivo::testing::runProbe(QStringLiteral(HOSTCTL_PATH), args, 20s);
}

// Text that is not a JSON object gives an empty object, so a broken line shows up as a mismatch
// with its expected value.
QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// One run and the single object it prints. Tests that expect several lines declare a Case of their
// own, which hides this one.
struct Case {
    QStringList args;
    const char* expected;
};

void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Cut to 120 characters because the arguments can hold a whole fake desktop.
        SCOPED_TRACE(c.args.join(u' ').left(120).toStdString());
        const auto run = macHostctl(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        // The whole object is compared, so an extra key fails as well as a missing one. Being an
        // EXPECT, it lets the remaining cases run.
        EXPECT_EQ(run.json(), object(c.expected)) << run.out.toStdString();
    }
}

TEST(HostctlDesktopControl, PureCommandsPrintTheirDecisions) {
    // The emoji takes two UTF-16 units, so the text is 21 units long and a cut after 20 would
    // split it. The expected chunks are 19 and 2, keeping the pair together.
    const QString letters19(19, u'a');
    // Rows worth tracing: strings turns true and 2.5 into text and leaves out lists, maps and
    // null. A web address needs its scheme, in either case, and may not carry a user name. The
    // command key becomes control for X11. 49.5 is rounded to 50. 999400000000 bytes are 999.4
    // decimal gigabytes, shown as 999 GB. Running apps are named once each, so the second Files is
    // gone. The hide key is trimmed, put in lower case and loses its ending, while the display
    // name keeps its own spelling.
    expectAll({
        {{"strings", R"({"kind":"volume","on":true,"level":3,"delta":2.5,"list":[1],"map":{"a":"b"},"none":null})"},
         R"({"map":{"kind":"volume","on":"true","level":"3","delta":"2.5"}})"},
        {{"search-url", "c++ is fun"}, R"({"url":"https://www.google.com/search?q=c%2B%2B%20is%20fun"})"},
        {{"search-url", ""}, R"({"url":null})"},
        {{"web-address", "HTTPS://www.example.com/x"}, R"({"valid":true,"reply":"Opened example.com."})"},
        {{"web-address", "https://user@example.com"}, R"({"valid":false,"reply":null})"},
        {{"web-address", "example.com"}, R"({"valid":false,"reply":null})"},
        {{"folder", "music", "--home", "/home/ann"}, R"({"name":"Music","path":"/home/ann/Music"})"},
        {{"folder", "Desktop", "--home", "/home/ann"}, R"({"path":null})"},
        {{"shortcut", "command shift t"},
         R"({"keyCode":17,"modifiers":1179648,"x11":{"keysym":"t","modifiers":["control","shift"]}})"},
        {{"shortcut", "Enter"}, R"({"keyCode":null})"},
        {{"type-chunks", letters19 + QStringLiteral("😀")}, R"({"chunks":[19,2]})"},
        {{"clamp", "49.5", "0", "100"}, R"({"value":50})"},
        {{"clamp", "--absent", "0", "100"}, R"({"value":null})"},
        {{"volume-parse", "50,true"}, R"({"level":50,"muted":true})"},
        {{"volume-parse", "50"}, R"({"level":null})"},
        {{"volume-script", "get"},
         R"x({"script":"set v to output volume of (get volume settings)\n\nreturn (v as text) & \",\" & ((output muted of (get volume settings)) as text)"})x"},
        {{"volume-script", "louder"}, R"({"script":null})"},
        {{"brightness-plan", R"({"direction":"down","steps":1})"}, R"({"steps":1,"data1":[199168,199424]})"},
        {{"brightness-plan", R"({"direction":"Up"})"}, R"({"refusal":"Say brightness up or brightness down."})"},
        {{"battery-text", R"({"current":100,"max":100,"plugged":true})"}, R"({"text":"Battery is full."})"},
        {{"battery-text", "--short", R"({"current":80,"max":100,"charging":true,"plugged":true})"},
         R"({"text":"Battery 80% and charging."})"},
        {{"battery-text", "null"}, R"({"text":null})"},
        {{"size", "999400000000"}, R"({"text":"999 GB"})"},
        {{"network-text", R"({"interface":false,"wired":false,"online":true})"},
         R"({"text":"Wi-Fi is off, but you’re online."})"},
        {{"running-text", R"(["Files","Firefox","Files"])"}, R"({"text":"Running apps: Files and Firefox."})"},
        {{"hide-key", " Firefox.APP "}, R"({"key":"firefox","display":"Firefox.APP"})"},
        {{"app-query", " Firefox.app "}, R"({"q":"firefox"})"},
    });
}

TEST(HostctlDesktopControl, MacAnswersUnknownKindsAndEmptySlots) {
    // All five rows get this same answer: an unknown kind, a known kind in capitals, a search with
    // an empty query, an action without a kind, and a list where an object belongs. Kinds are
    // therefore matched by exact case.
    const char* unsupported = R"({"answer":{"success":false,"message":"That action isn’t supported yet."}})";
    // Firefox is installed, running and in front, so the refusals come from the action and not
    // from a bare desktop.
    const QString fake = QStringLiteral(R"(fake:{"entries":[{"id":"firefox.desktop","name":"Firefox"}],)"
                                        R"("running":[{"pid":42,"id":"firefox.desktop","frontmost":true}]})");
    expectAll({
        {{"mac", R"({"kind":"make_tea"})", "--desktop", fake}, unsupported},
        {{"mac", R"({"kind":"OPEN_URL","url":"https://example.com"})", "--desktop", fake}, unsupported},
        {{"mac", R"({"kind":"web_search","query":""})", "--desktop", fake}, unsupported},
        {{"mac", R"({"app":"safari"})", "--desktop", fake}, unsupported},
        {{"mac", "[1,2]", "--desktop", fake}, unsupported},
    });
}

TEST(HostctlDesktopControl, MacPrintsTheFakeDesktopsRequestsAndInputThenTheAnswer) {
    // Text Editor is installed but not running; Firefox is running and in front. The rows below
    // use one or the other.
    const QString fake =
        QStringLiteral(R"(fake:{"entries":[{"id":"org.gnome.TextEditor.desktop","name":"Text Editor"},)"
                       R"({"id":"firefox.desktop","name":"Firefox"}],)"
                       R"("running":[{"pid":42,"id":"firefox.desktop","frontmost":true,"launchedAgo":60}]})");
    // The expected lines in printed order, requests first and the answer last.
    struct Case {
        QStringList args;
        QStringList lines;
    };
    // The name textedit finds the Text Editor entry, which is opened before the text is typed,
    // accents and dash intact. The shortcut's command key is sent as control. With trust off the
    // same kind of request prints the answer alone: nothing is opened and nothing typed. A window
    // request names the app by its entry's id, while the answer uses its display name.
    const std::vector<Case> cases = {
        {{"mac", R"({"kind":"type_text","app":"textedit","text":"héllo — ça va"})", "--desktop", fake, "--trust", "on",
          "--focused-role", "entry"},
         {R"({"open":{"entry":"org.gnome.TextEditor.desktop"}})", R"({"type":"héllo — ça va"})",
          R"({"answer":{"success":true,"message":"Typed your text in Text Editor."}})"}},
        {{"mac", R"({"kind":"browser_shortcut","app_name":"firefox","key":"command shift t"})", "--desktop", fake,
          "--trust", "on"},
         {R"({"key":{"keysym":"t","modifiers":["control","shift"]}})",
          R"({"answer":{"success":true,"message":"Sent the keyboard shortcut to Firefox."}})"}},
        {{"mac", R"({"kind":"type_text","app":"textedit","text":"hi"})", "--desktop", fake, "--trust", "off",
          "--focused-role", "entry"},
         {R"({"answer":{"success":false,"message":"Please enable Keyboard control for Zivo under Computer controls, then try again."}})"}},
        {{"mac", R"({"kind":"minimize_app","app_name":"Firefox"})", "--desktop", fake, "--trust", "on"},
         {R"({"minimise":"firefox.desktop"})", R"({"answer":{"success":true,"message":"Minimized Firefox."}})"}},
    };
    for (const Case& c : cases) {
        // The first two arguments are the command and its action, enough to tell the rows apart
        // without the long desktop text.
        SCOPED_TRACE(c.args.first(2).join(u' ').toStdString());
        const auto run = macHostctl(c.args);
        EXPECT_EQ(run.exitCode, 0);
        // Trimmed first, since the newline at the end would otherwise add an empty last line to
        // the count.
        const QStringList lines = run.out.trimmed().split(u'\n');
        // Fatal, because the loop below indexes both lists with the same number.
        ASSERT_EQ(lines.size(), c.lines.size()) << run.out.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(QJsonDocument::fromJson(lines[i].toUtf8()).object(), object(c.lines[i].toUtf8().constData()))
                << lines[i].toStdString();
        }
    }
}

// Folders, searches and workflows against a home of the test's own: the
// fake desktop's default browser and folder handler, one workflow program.
TEST(HostctlDesktopControl, MacOpensFoldersAndPagesAndAsksBeforeAWorkflow) {
    QTemporaryDir home;
    const QString config = home.path() + QStringLiteral("/config");
    // Makes the config directory and those below it in one step; opening the file would not create
    // them.
    QDir().mkpath(config + QStringLiteral("/Zivo/workflows"));
    QFile workflow(config + QStringLiteral("/Zivo/workflows/backup"));
    ASSERT_TRUE(workflow.open(QIODevice::WriteOnly));
    workflow.write("#!/bin/sh\n");
    workflow.close();
    // A newly written file has no execute bit, and the workflow has to be a program. The bit is
    // added to the permissions the file already has.
    workflow.setPermissions(workflow.permissions() | QFileDevice::ExeOwner);
    // Sends the home, settings and data lookups into the temporary directory, and the system-wide
    // settings to a path that is never made. That keeps the computer's own workflows out and fixes
    // the paths in the expected lines.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.path() + QStringLiteral("/none"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));

    // Each handler is found by the MIME type its entry declares: https pages go to Firefox and
    // folders to File Manager. Neither is running, which does not stop them from being opened.
    const QString fake = QStringLiteral(
        R"(fake:{"entries":[{"id":"firefox.desktop","name":"Firefox","mime":["x-scheme-handler/https"]},)"
        R"({"id":"pcmanfm.desktop","name":"File Manager","mime":["inode/directory"]}],"running":[]})");
    // Shared by the two rows that reach the question, one answered with run and one left without
    // an answer.
    const QString title =
        QStringLiteral(R"({"confirm":{"title":"Run workflow “backup”?","buttons":["Cancel","Run workflow"]}})");
    struct Case {
        QStringList args;
        QStringList lines;
    };
    // Without a confirm option the question counts as cancelled, and no ran line follows. With
    // run, the question comes first, then the program's path, then the answer. The name ../x is
    // refused before any question is asked, so it cannot lead out of the workflows folder. A
    // folder given as a number is refused like an unsupported one. Paths in the messages are
    // shortened with ~ because HOME is the temporary directory.
    const std::vector<Case> cases = {
        {{"mac", R"({"kind":"open_folder","folder":"home"})", "--desktop", fake},
         {QStringLiteral(R"({"open":{"path":"%1","entry":"pcmanfm.desktop"}})").arg(home.path()),
          R"({"answer":{"success":true,"message":"Opened the folder in the file manager."}})"}},
        {{"mac", R"({"kind":"web_search","query":"c++ tips"})", "--desktop", fake},
         {R"({"open":{"url":"https://www.google.com/search?q=c%2B%2B%20tips","entry":"firefox.desktop"}})",
          R"({"answer":{"success":true,"message":"Opened your Google search in Firefox.","app":"Firefox"}})"}},
        {{"mac", R"({"kind":"run_workflow","name":"backup"})", "--desktop", fake},
         {title, R"({"answer":{"success":false,"message":"Cancelled. The workflow was not started."}})"}},
        {{"mac", R"({"kind":"run_workflow","name":"backup"})", "--desktop", fake, "--confirm", "run"},
         {title, QStringLiteral(R"({"ran":["%1/Zivo/workflows/backup"]})").arg(config),
          R"({"answer":{"success":true,"message":"Started the workflow “backup”. Check its own windows or messages for completion or any requests."}})"}},
        // Each refusal names the folder read: the one given, or the one
        // XDG_CONFIG_HOME says.
        {{"mac", R"({"kind":"run_workflow","name":"backup"})", "--desktop", fake, "--confirm", "run", "--workflows-dir",
          home.path() + QStringLiteral("/flows")},
         {R"({"answer":{"success":false,"message":"Put a program with that name in your Zivo workflows folder (~/flows) first."}})"}},
        {{"mac", R"({"kind":"run_workflow","name":"../x"})", "--desktop", fake, "--confirm", "run"},
         {R"({"answer":{"success":false,"message":"Put a program with that name in your Zivo workflows folder (~/config/Zivo/workflows) first."}})"}},
        {{"mac", R"({"kind":"open_folder","folder":3})", "--desktop", fake},
         {R"({"answer":{"success":false,"message":"That folder is not supported."}})"}},
        {{"mac", R"({"kind":"teleport"})", "--desktop", fake},
         {R"({"answer":{"success":false,"message":"That action isn’t supported yet."}})"}},
    };
    for (const Case& c : cases) {
        // Traces the action alone; the desktop argument after it is long.
        SCOPED_TRACE(c.args.mid(1, 1).join(u' ').toStdString());
        // Calls runProbe itself, as macHostctl has no way to pass the environment made above.
        const auto run = zivo::testing::runProbe(QStringLiteral(HOSTCTL_PATH), c.args, 20s, env);
        EXPECT_EQ(run.exitCode, 0);
        const QStringList lines = run.out.trimmed().split(u'\n');
        // A missing or extra request is caught here, before any line is compared.
        ASSERT_EQ(lines.size(), c.lines.size()) << run.out.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(QJsonDocument::fromJson(lines[i].toUtf8()).object(), object(c.lines[i].toUtf8().constData()))
                << lines[i].toStdString();
        }
    }
}

// An entry marked "default" opens its MIME types before every other entry
// that declares them; without one the first that declares them does, and
// without any the answer says nothing was found. Window requests name the
// app by its entry's id.
TEST(HostctlDesktopControl, TheFakeDesktopHonoursDefaultsAndNamesAppsByTheirEntry) {
    // The argument is put into the JSON unquoted, so it must be the word true or false. It decides
    // whether Chromium is the default browser; Nemo is always the default for folders. In both
    // pairs the entry without a fixed default comes first, so that list order and the default mark
    // can disagree.
    const auto desktop = [](const char* defaultBrowser) {
        return QStringLiteral(
                   R"(fake:{"entries":[{"id":"firefox.desktop","name":"Firefox","mime":["x-scheme-handler/https"]},)"
                   R"({"id":"chromium.desktop","name":"Chromium","mime":["x-scheme-handler/https"],"default":%1},)"
                   R"({"id":"thunar.desktop","name":"Thunar","mime":["inode/directory"]},)"
                   R"({"id":"nemo.desktop","name":"Nemo","mime":["inode/directory"],"default":true}],)"
                   R"("running":[{"pid":4242,"id":"firefox.desktop"},{"pid":77,"name":"stray"}]})")
            .arg(QLatin1String(defaultBrowser));
    };
    struct Case {
        QStringList args;
        QStringList lines;
    };
    // With true, Chromium opens the search although Firefox is listed first. With false, the first
    // entry declaring https wins, and the request for Safari, which is not installed, still ends
    // in Firefox. The folder row expects this process's own home, because no other home is passed
    // to the tool. In the fourth row the entry is marked default but declares only mail links, so
    // it does not count as a browser. Quitting names the entry's id, not the process number.
    const std::vector<Case> cases = {
        {{"mac", R"({"kind":"web_search","query":"cats"})", "--desktop", desktop("true")},
         {R"({"open":{"url":"https://www.google.com/search?q=cats","entry":"chromium.desktop"}})",
          R"({"answer":{"success":true,"message":"Opened your Google search in Chromium.","app":"Chromium"}})"}},
        {{"mac", R"({"kind":"open_url","url":"https://example.org","app_name":"Safari"})", "--desktop",
          desktop("false")},
         {R"({"open":{"url":"https://example.org","entry":"firefox.desktop"}})",
          R"({"answer":{"success":true,"message":"Opened the website in Firefox.","app":"Firefox"}})"}},
        {{"mac", R"({"kind":"open_folder","folder":"home"})", "--desktop", desktop("true")},
         {QStringLiteral(R"({"open":{"path":"%1","entry":"nemo.desktop"}})").arg(QDir::homePath()),
          R"({"answer":{"success":true,"message":"Opened the folder in the file manager."}})"}},
        {{"mac", R"({"kind":"web_search","query":"cats"})", "--desktop",
          R"(fake:{"entries":[{"id":"mailer.desktop","mime":["x-scheme-handler/mailto"],"default":true}]})"},
         {R"({"answer":{"success":false,"message":"I couldn’t find a web browser on this computer."}})"}},
        {{"mac", R"({"kind":"quit_app","app_name":"Firefox"})", "--desktop", desktop("true")},
         {R"({"close":"firefox.desktop"})",
          R"({"answer":{"success":true,"message":"Asked Firefox to quit. It may ask you to save your work."}})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.mid(1, 1).join(u' ').toStdString());
        const auto run = macHostctl(c.args);
        EXPECT_EQ(run.exitCode, 0);
        const QStringList lines = run.out.trimmed().split(u'\n');
        // Stops the test on a different count, so the indexing below stays within both lists.
        ASSERT_EQ(lines.size(), c.lines.size()) << run.out.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(QJsonDocument::fromJson(lines[i].toUtf8()).object(), object(c.lines[i].toUtf8().constData()))
                << lines[i].toStdString();
        }
    }
}

TEST(HostctlDesktopControl, BadInputIsAnAnswerOrAnErrorNeverACrash) {
    // Any JSON flattens to a map of texts, or to the empty map.
    const QString deep = QString(200, u'[') + QString(200, u']');
    // The NUL characters are written as JSON escapes, since a command-line argument cannot hold a
    // real one. The other values are a bare null, a very large number, an empty key, an integer
    // beyond 64 bits and 200 nested lists.
    for (const QString& value :
         {QStringLiteral("null"), QStringLiteral("1e308"), QStringLiteral("\"\\u0000\""),
          QStringLiteral(R"({"":1,"a\u0000b":"c\u0000d","big":123456789012345678901234567890})"), deep}) {
        SCOPED_TRACE(value.left(40).toStdString());
        const auto run = macHostctl({"strings", value});
        EXPECT_EQ(run.exitCode, 0);
        // What the map holds is left open here; the exact flattening is checked in
        // PureCommandsPrintTheirDecisions.
        EXPECT_TRUE(run.json().contains(QStringLiteral("map")));
    }
    // Names that cannot be an app's: nothing is looked up.
    for (const QString& name : {QStringLiteral("../../bin/sh"), QStringLiteral("a\\b"), QString(81, u'a'),
                                QStringLiteral("two\nlines"), QStringLiteral("c:d")}) {
        // The names hold a path, a backslash, 81 letters, a line break or a colon, and each gives
        // null instead of a search text.
        EXPECT_EQ(macHostctl({"app-query", name}).json(), object(R"({"q":null})")) << name.toStdString();
    }
    // Wraps the argument list so that the braced list in the loop has one clear element type.
    struct Refused {
        QStringList args;
    };
    // Unlike the list [1,2], which is valid JSON and gets an answer, an action that does not parse
    // is an error. So are a fake desktop that is not an object, an unknown desktop, a trust value
    // other than on or off, a blank role, a range whose low end 5 is above its high end 0, a plan
    // that is a list, and a size in words.
    for (const Refused& r : {Refused{{"mac", "not json"}}, Refused{{"mac", "{}", "--desktop", "fake:[]"}},
                             Refused{{"mac", "{}", "--desktop", "wayland"}}, Refused{{"mac", "{}", "--trust", "maybe"}},
                             Refused{{"mac", "{}", "--focused-role", " "}}, Refused{{"clamp", "1", "5", "0"}},
                             Refused{{"brightness-plan", "[]"}}, Refused{{"size", "lots"}}}) {
        SCOPED_TRACE(r.args.join(u' ').toStdString());
        const auto run = macHostctl(r.args);
        // The exact code matters: 0 would mean the input was accepted, and a crash would not give
        // 1 together with a readable error.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.json().contains(QStringLiteral("error"))) << run.out.toStdString();
    }
}

}  // namespace

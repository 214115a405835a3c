/*
 * Runs the screens-probe program as a child process and checks the JSON it prints for its memory
 * sub-commands. The pure sub-commands are checked one process per case, by exit code and one
 * printed member. The controller tests pass a list of calls to a single run against a real backend
 * on loopback, then read the printed lines back in order to see results, requests and final state.
 * The room tests drive a screen over a fixture with --do actions and inspect the screen printed
 * after each one.
 */
#include "app/tools/screens_probe/tests/screens_probe_run.h"
#include "testing/app/probe_run.h"
#include "testing/backend/backend_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using zivo::testing::objectNamed;

using zivo::testing::ProbeRun;

// The child inherits this process's environment with TZ overridden, so the clock times expected
// below hold on a machine in any zone. For example, 1769925600 reads as 06:00 on 1 February 2026
// because the zone is UTC.
ProbeRun screensProbe(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    return zivo::testing::runProbe(QStringLiteral(SCREENS_PROBE_PATH), args, std::chrono::seconds(60), env);
}

// Blank lines are dropped, but a line that is not JSON still yields an empty object, so it counts
// towards the size and the indexes the tests rely on.
QList<QJsonObject> objectLines(const ProbeRun& run) {
    QList<QJsonObject> out;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out.append(QJsonDocument::fromJson(line.toUtf8()).object());
    return out;
}

// QJsonDocument takes an object or array at the top level, so expected values are wrapped under
// "v" to let a bare true, null or string be written too. A JSON null stays distinct from a missing
// member, which reads as undefined, so a case expecting null needs the member to be printed.
QJsonValue jsonOf(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object().value("v");
}

// Each pure sub-command against what it must print; the wording of bad input
// included.
TEST(ScreensProbeMemory, PureSubCommands) {
    const std::string long300(300, 'x');
    const QString segment300 =
        QStringLiteral(R"({"items":[],"segments":[{"text":"%1","start":0}]})").arg(QString::fromStdString(long300));
    // A null expected value means the loop checks the exit code alone.
    struct Case {
        QStringList args;
        const char* key;
        const char* expected;  // JSON of the printed member
    };
    // In the first memory-spoken case the high-importance id 2 comes before the low id 1, while
    // the entry of kind "gossip" and the bare string are left out, giving [2,1]. In the reminder
    // cases now is 4 March 12:00: a due of 18:30 that day is kept, and a due of 3 March is already
    // past, so the action has no due member. In memory-status the last report, 1769874000, is
    // 15:40 UTC on 31 January.
    const Case cases[] = {
        {{"memory-command", "Okay Zivo, what did we decide about the budget, please?"},
         "command",
         R"({"v":{"kind":"decide","query":"budget","index":0}})"},
        {{"memory-command", "make a reminder for the last one"},
         "command",
         R"({"v":{"kind":"remindItem","query":"","index":-1}})"},
        {{"memory-command", "What’s my important tasks?"}, "command", R"({"v":null})"},
        {{"memory-noise", "yeah okay so"}, "noise", R"({"v":true})"},
        {{"memory-echo", "it is five said Sam", "It is five."}, "echo", R"({"v":true})"},
        {{"memory-spoken",
          R"([{"id":1,"kind":"task","importance":"low","text":"Pay the rent."},{"id":2,"kind":"idea","importance":"high","text":"Paint!"},{"id":3,"kind":"gossip","text":"x"},"junk"])"},
         "top",
         R"({"v":[2,1]})"},
        {{"memory-spoken", R"([{"id":1,"kind":"task","importance":"soon","status":"done"},{"id":4,"kind":"task"}])"},
         "groups",
         R"({"v":[["task",[4,1]]]})"},
        {{"memory-search", "bank", segment300}, "text", nullptr},
        {{"memory-search", "bank", R"({"items":"none"})"}, "text", R"({"v":"I don’t remember anything about bank."})"},
        {{"memory-reminder", "--now", "2026-03-04T12:00", R"({"text":"Call Sam","due":"2026-03-04T18:30"})"},
         "action",
         R"({"v":{"kind":"reminder","op":"add","title":"Call Sam","text":"","due":"2026-03-04T18:30"}})"},
        {{"memory-reminder", "--now", "2026-03-04T12:00", R"({"text":"Call Sam","due":"2026-03-03"})"},
         "action",
         R"({"v":{"kind":"reminder","op":"add","title":"Call Sam","text":""}})"},
        {{"memory-due", R"({"due":"2026-03-04T15:30"})"}, "text", R"({"v":"Wed 4 Mar, 15:30"})"},
        {{"memory-due", R"({"due":"soon"})"}, "text", R"({"v":"soon"})"},
        {{"memory-report", "Important · Today", "[]"}, "text", R"({"v":"Important · Today\nNothing important yet."})"},
        {{"memory-status", "--now", "2026-01-31T21:00",
          R"({"settings":{"enabled":true,"paused_until":1769925600},"segments_today":12,"last_report":1769874000})"},
         "text",
         R"({"v":"Memory paused until tomorrow 06:00 · 12 heard today · Report 15:40"})"},
    };
    for (const Case& c : cases) {
        const ProbeRun run = screensProbe(c.args);
        // ASSERT ends the whole test here, since a failed run has no useful member to compare.
        ASSERT_EQ(run.exitCode, 0) << c.args.join(' ').toStdString() << run.out.toStdString();
        if (c.expected) {
            EXPECT_EQ(run.json().value(QLatin1String(c.key)), jsonOf(c.expected)) << c.args.join(' ').toStdString();
        }
    }
    // The 300-character segment is quoted as 139 characters plus the ellipsis, 140 in all. Its
    // start of 0 is the Unix epoch, which reads as 00:00 in UTC.
    const QString spoken = screensProbe({"memory-search", "bank", segment300}).json().value("text").toString();
    EXPECT_EQ(spoken, QStringLiteral("I didn’t note a decision about bank, but I heard at 00:00: “") +
                          QString(139, QLatin1Char('x')) + QStringLiteral("…”"));

    // In turn: an object where a list is needed, broken JSON, a list where an object is needed, an
    // unreadable --now, and a missing second argument. Each must still print JSON with an error
    // member as well as exit with 1.
    for (const QStringList& bad :
         {QStringList{"memory-spoken", R"({"id":1})"}, QStringList{"memory-report", "T", "{not json"},
          QStringList{"memory-due", "[]"}, QStringList{"memory-status", "--now", "soon", "{}"},
          QStringList{"memory-echo", "only one"}}) {
        const ProbeRun run = screensProbe(bad);
        EXPECT_EQ(run.exitCode, 1) << bad.join(' ').toStdString();
        EXPECT_TRUE(run.json().contains("error")) << run.out.toStdString();
    }
}

// The backend process is started once for the suite and shared by its tests, so settings and
// segments saved by one test are still there for the next. A new test should set up the state it
// needs, as these do with turnOn.
class ScreensProbeMemoryBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() { backend = new zivo::testing::BackendProcess(); }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(backend->port()); }
    static zivo::testing::BackendProcess* backend;
};
zivo::testing::BackendProcess* ScreensProbeMemoryBackend::backend = nullptr;

// The controller against the real backend, no key, with a fake host.
TEST_F(ScreensProbeMemoryBackend, TheControllerKeepsOnlyWhatItShould) {
    // The fourteen calls run in one process and build on each other, so their order matters. A
    // call's place in this list, counted from 0, is its index in results below; inserting one
    // shifts the indexes after it.
    const ProbeRun run = screensProbe(
        {"memory", "--base", base(), R"({"call":"load"})",
         R"({"call":"capture","args":{"text":"please call the bank about the loan"}})", R"({"call":"turnOn"})",
         R"({"call":"capture","args":{"text":"please call the bank about the loan","onDevice":true}})",
         R"({"call":"capture","args":{"text":"yeah okay so"}})",
         R"({"call":"capture","args":{"text":"it is five o'clock","recent":"It is five o’clock."}})",
         R"({"call":"capture","args":{"text":"please call the bank about the loan"}})", R"({"call":"report"})",
         R"({"call":"pauseFor"})", R"({"call":"resume"})", R"({"call":"deleteToday"})",
         R"({"call":"spokenSearch","args":["bank"]})", R"({"call":"turnOff"})",
         R"({"call":"saveSettings","args":[{"retention_days":14}]})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QJsonObject> lines = objectLines(run);
    QList<QJsonValue> results;
    QStringList segmentPosts;
    // Request and host lines are credited to the latest step number seen, so the lines must be
    // walked in printed order.
    int step = -1;
    QList<int> hostSteps;
    for (const QJsonObject& line : lines) {
        if (line.contains("step")) step = line.value("step").toInt();
        if (line.contains("result")) results.append(line.value("result"));
        if (line.value("request").toObject().value("path") == QStringLiteral("/memory/segment"))
            segmentPosts.append(QString::number(step));
        if (line.value("host") == QStringLiteral("setMemory")) hostSteps.append(step);
    }
    ASSERT_EQ(results.size(), 14);
    EXPECT_EQ(results[1], QJsonValue(false));  // off: refused without a request
    EXPECT_EQ(results[3], QJsonValue(true));   // on: saved
    EXPECT_EQ(results[4], QJsonValue(false));  // filler
    EXPECT_EQ(results[5], QJsonValue(false));  // echo
    EXPECT_EQ(results[6], QJsonValue(false));  // duplicate
    // The filler at step 4 and the echo at step 5 are refused without a post. The duplicate at
    // step 6 is posted, and its false result comes after that request.
    EXPECT_EQ(segmentPosts, QStringList({"3", "6"}));
    EXPECT_EQ(results[7], QJsonValue(QStringLiteral("Add an OpenAI key to make the report.")));
    EXPECT_EQ(results[10], QJsonValue(true));
    // The bank sentence saved at step 3 was removed by deleteToday at step 10, so the search at
    // step 11 finds nothing.
    EXPECT_EQ(results[11], QJsonValue(QStringLiteral("I don’t remember anything about bank.")));
    const QJsonObject last = lines.last();
    EXPECT_EQ(last.value("indicatorLog").toArray(), QJsonArray({"off", "on", "paused", "on", "off"}));
    EXPECT_EQ(hostSteps.size(), 5);
    const QJsonObject state = last.value("state").toObject();
    // The last call asked for 14 days, which is not among the 1, 7 or 30 allowed, and no later
    // call replaces its error. lastOnDevice still reflects the saved capture at step 3; the
    // unsaved capture at step 6, sent without the flag, did not reset it.
    EXPECT_EQ(state.value("error"), QJsonValue(QStringLiteral("Could not change Memory. Keep 1, 7 or 30 days.")));
    EXPECT_EQ(state.value("lastOnDevice"), QJsonValue(true));
}

TEST_F(ScreensProbeMemoryBackend, TheCountOfASavedCaptureAndADeleteThatClearsTheError) {
    const ProbeRun run =
        screensProbe({"memory", "--base", base(), R"({"call":"turnOn"})",
                      R"({"call":"capture","args":{"text":"we moved the launch to May"}})",
                      R"({"call":"saveSettings","args":[{"ai_daily_cap":900}]})", R"({"call":"deleteAll"})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject state = objectLines(run).last().value("state").toObject();
    // The member must be present and null; a state printed without it would give undefined and
    // fail.
    EXPECT_EQ(state.value("error"), QJsonValue::Null);
    EXPECT_EQ(state.value("segmentsToday").toInt(), 0);
    EXPECT_TRUE(state.value("statusLine").toString().startsWith(QStringLiteral("Memory on · 0 heard today")));
}

TEST(ScreensProbeMemoryStopped, AStoppedBackendIsNamed) {
    // Nothing is started on this port. The run still exits with 0, because an unreachable backend
    // is reported through the state and not as a bad command line.
    const int port = zivo::testing::freeLoopbackPort();
    const ProbeRun run =
        screensProbe({"memory", "--base", QStringLiteral("http://127.0.0.1:%1").arg(port), R"({"call":"load"})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject state = objectLines(run).last().value("state").toObject();
    EXPECT_EQ(state.value("error"),
              QJsonValue(QStringLiteral("Memory needs the backend. Check that Zivo is connected.")));
    EXPECT_FALSE(state.value("loaded").toBool());
    // These are refused as arguments: a base that is not loopback, a call that is not an object,
    // and an unknown call name.
    for (const QStringList& bad : {QStringList{"memory", "--base", "http://example.com:80"},
                                   QStringList{"memory", "--base", "http://127.0.0.1:1", "[1]"},
                                   QStringList{"memory", "--base", "http://127.0.0.1:1", R"({"call":"fly"})"}}) {
        const ProbeRun refused = screensProbe(bad);
        EXPECT_EQ(refused.exitCode, 1) << bad.join(' ').toStdString();
    }
}

// The room as a user drives it, over a fixture.
QJsonObject lastScreen(const ProbeRun& run) {
    return objectLines(run).last();
}

// Compares whole texts, so a fragment of a longer sentence is not found; the test below loops with
// a substring check for that.
bool has(const QJsonObject& screen, const QString& text) {
    return screen.value("texts").toArray().contains(text);
}

TEST(ScreensProbeMemoryRoom, TheOffCardAndNotNow) {
    const ProbeRun run = screensProbe({"screen", "memory", "--fixture",
                                       R"({"memory":{"settings":{"enabled":false,"asked":false,"retention_days":1}}})",
                                       "--do", "click=memory-not-now"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject screen = lastScreen(run);
    EXPECT_TRUE(has(screen, QStringLiteral("Memory is off. Nothing is saved.")));
    // objectNamed gives an empty object for an unknown name, so this passes whether the button is
    // hidden or gone.
    EXPECT_FALSE(objectNamed(screen, QStringLiteral("memory-not-now")).value("visible").toBool());
    EXPECT_TRUE(objectNamed(screen, QStringLiteral("memory-turn-on")).value("visible").toBool());
    bool oneDay = false;
    for (const QJsonValue& t : screen.value("texts").toArray())
        oneDay = oneDay || t.toString().contains(QStringLiteral("on this computer for 1 day, then"));
    EXPECT_TRUE(oneDay);
}

TEST(ScreensProbeMemoryRoom, CapSearchCopyAndAFailedDelete) {
    // The first segment starts at 08:00 UTC on 4 March 2026 and the second 100 seconds later, both
    // on the day given to --now. The "fail" entry makes the delete request answer with that error
    // text.
    const QString fixture = QStringLiteral(
        R"({"memory":{"settings":{"enabled":true,"ai_daily_cap":500},"ai":{"today":0},)"
        R"("day":{"items":[{"id":1,"kind":"task","text":"Call the bank","importance":"high","heard":1772611200}],)"
        R"("segments":[{"id":7,"text":"I must call the bank today","start":1772611200},{"id":8,"text":"lunch at noon","start":1772611300}]},)"
        R"("fail":{"/memory/delete":"Delete what?"}}})");
    const ProbeRun run =
        screensProbe({"screen", "memory", "--now", "2026-03-04T10:00", "--fixture", fixture, "--do",
                      "click=memory-copy", "--do", "click=memory-tab-heard", "--do", "set=memory-search=BANK", "--do",
                      "click=memory-delete-all", "--do", "click=memory-confirm-yes"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QList<QJsonObject> screens = objectLines(run);
    // One screen is printed per --do and none for the opening state, so screens[2] follows the
    // search and screens[4] the confirmation.
    ASSERT_EQ(screens.size(), 5);
    EXPECT_TRUE(has(screens[0], QStringLiteral("AI reports today: 0 of 500")));
    EXPECT_TRUE(has(screens[0], QStringLiteral("500")));
    EXPECT_EQ(screens[0].value("clipboard").toString(), QStringLiteral("Important · Today\n\nTasks\n• Call the bank"));
    EXPECT_EQ(screens[0].value("messages").toArray(), QJsonArray({"Report copied."}));
    // The search ignores case: BANK keeps segment 7, whose text has "bank", and hides segment 8.
    EXPECT_TRUE(objectNamed(screens[2], QStringLiteral("memory-segment-7")).value("visible").toBool());
    EXPECT_FALSE(objectNamed(screens[2], QStringLiteral("memory-segment-8")).value("visible").toBool());
    const QJsonObject last = screens[4];
    // Messages accumulate over the run, so the unchanged list shows that the failed delete added
    // none; its error appears among the screen's texts instead.
    EXPECT_EQ(last.value("messages").toArray(), QJsonArray({"Report copied."}));
    EXPECT_TRUE(has(last, QStringLiteral("Could not delete. Delete what?")));
}

}  // namespace

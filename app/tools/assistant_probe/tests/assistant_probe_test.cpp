/*
 * Runs the assistant-probe program from outside and checks its exit code or the JSON lines it
 * prints. A test passes its arguments to probe, splits the output with lines and reads the final
 * state, taken from the last line, with stateOf. Tests on the fixture share one backend process,
 * so what one of them stores there can still be present in the next. The others need no backend:
 * they use pure commands, input that must be refused, or an address where no backend answers.
 */
#include "testing/app/probe_run.h"
#include "testing/backend/backend_process.h"
#include "testing/backend/temporary_folder.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <fstream>

namespace zivo::assistant {
namespace {

using namespace std::chrono_literals;

// The time zone is fixed to London, so that local times given with --now, and the change to summer
// time, come out the same on every machine. The rest of the environment is passed on as it is.
testing::ProbeRun probe(const QStringList& args) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/London"));
    return testing::runProbe(QStringLiteral(ASSISTANT_PROBE_PATH), args, 60s, environment);
}

// Every printed line as a JSON object.
std::vector<QJsonObject> lines(const testing::ProbeRun& run) {
    std::vector<QJsonObject> out;
    for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
        // A line that is not a JSON object becomes an empty one, so later lookups find nothing
        // instead of failing.
        out.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    }
    return out;
}

// The state is looked for in the last line only. No output, or a last line without "state", gives
// an empty object whose fields read as empty text or false, so check the exit code before
// expecting such a value.
QJsonObject stateOf(const testing::ProbeRun& run) {
    const auto all = lines(run);
    return all.empty() ? QJsonObject() : all.back().value("state").toObject();
}

// Googletest calls SetUpTestSuite once before the first test of this suite and TearDownTestSuite
// once after the last, so the backend is started a single time. Because its data is shared, a test
// should look for its own note and not count on an empty store.
class AssistantProbeWithBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() { backend = new zivo::testing::BackendProcess(); }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
    }
    // Valid only between the suite's set-up and tear-down, as it reads the port from the running
    // backend.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(backend->port()); }

    static zivo::testing::BackendProcess* backend;
};
zivo::testing::BackendProcess* AssistantProbeWithBackend::backend = nullptr;

TEST_F(AssistantProbeWithBackend, OpenSafariIsAMacActionForTheHost) {
    // The host is scripted: its reply to performMacAction is given here, so the test needs no Mac
    // and opens no app.
    const auto run =
        probe({"turn", "--base", base(), "--host",
               R"({"performMacAction": {"success": true, "message": "Of course. Opened Safari."}})", "open Safari"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    bool sawAction = false;
    for (const QJsonObject& line : lines(run)) {
        if (line.value("host").toString() == u"performMacAction") {
            // Each performMacAction line overwrites the result, so the last one decides if there
            // are several.
            sawAction = line.value("args").toObject().value("kind").toString() == u"open_app";
        }
    }
    EXPECT_TRUE(sawAction) << run.out.toStdString();
    // The host's message began with "Of course."; the answer keeps only the sentence that says
    // what happened.
    EXPECT_EQ(stateOf(run).value("answer").toString(), "Opened Safari.");
    EXPECT_EQ(stateOf(run).value("contextApp").toString(), "Firefox");
}

TEST_F(AssistantProbeWithBackend, ANoteIsStored) {
    const auto run = probe({"turn", "--base", base(), "save a note buy oat milk"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const auto snapshot = stateOf(run).value("notes").toArray();
    bool stored = false;
    for (const auto& note : snapshot) {
        // The words may end up in the note's body or in its title, and either counts as stored.
        stored = stored || note.toObject().value("body").toString().contains("oat milk") ||
                 note.toObject().value("title").toString().contains("oat milk");
    }
    EXPECT_TRUE(stored) << run.out.toStdString();
}

TEST_F(AssistantProbeWithBackend, ARequestOverTheLengthLimitFailsWithTheTurnsSentence) {
    // One character more than the 4000 that the backend's sentence allows.
    const QString longText(4001, u'a');
    auto run = probe({"turn", "--base", base(), longText});
    ASSERT_EQ(run.exitCode, 0);
    // A plain turn answers with a general sentence, while the control turn below shows the
    // backend's own reason for the same text. Both exit with 0, because a failed request is still
    // an answered turn.
    EXPECT_EQ(stateOf(run).value("answer").toString(), QStringLiteral("Sorry, that didn’t work."));
    run =
        probe({"turn", "--base", base(), "--state", R"({"voiceOn": true, "mode": "control"})", "--control", longText});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(stateOf(run).value("answer").toString(), "Command must contain 1 to 4000 characters");
}

TEST_F(AssistantProbeWithBackend, AReminderRequestIsStoredWithTheSpokenAnswer) {
    // The clock is set two minutes before the hour asked for, which gives both the "in 2 minutes"
    // of the answer and a due time on the same day.
    const auto run = probe({"turn", "--base", base(), "--now", "2026-03-10T16:58", "--host", R"({"speak": null})",
                            "remind me to call mum at 5pm"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject state = stateOf(run);
    EXPECT_EQ(state.value("answer").toString(), "Reminder set in 2 minutes.") << run.out.toStdString();
    const QJsonArray stored = state.value("reminders").toArray();
    ASSERT_EQ(stored.size(), 1) << run.out.toStdString();
    EXPECT_EQ(stored[0].toObject().value("title").toString(), "Call mum");
    // The due time is kept as local time with milliseconds and without a zone.
    EXPECT_EQ(stored[0].toObject().value("due").toString(), "2026-03-10T17:00:00.000");
}

TEST_F(AssistantProbeWithBackend, MutateSavesANoteOrLeavesTheBackendsSentence) {
    auto run = probe(
        {"mutate", "--base", base(), "--clear-editor", "/notes/save", R"({"title": "Shopping", "body": "oat milk"})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    QJsonObject state = stateOf(run);
    bool saved = false;
    for (const auto& note : state.value("notes").toArray())
        saved = saved || note.toObject().value("body") == "oat milk";
    EXPECT_TRUE(saved) << run.out.toStdString();
    // A mutation that succeeds leaves the home online and no longer busy, though this run was
    // given no starting state.
    EXPECT_TRUE(state.value("online").toBool());
    EXPECT_FALSE(state.value("busy").toBool());

    // This run starts online, so the false expected below has to come from the refused save. The
    // refusal does not change the exit code.
    run = probe({"mutate", "--base", base(), "--state", R"({"online": true})", "--clear-editor", "/notes/save",
                 R"({"title": "", "body": ""})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    state = stateOf(run);
    EXPECT_FALSE(state.value("online").toBool());
    const QJsonArray messages = state.value("messages").toArray();
    ASSERT_FALSE(messages.isEmpty());
    // The whole object is compared, so a further field in the notice would fail the test as well.
    EXPECT_EQ(messages.last().toObject(), (QJsonObject{{"who", "Notice"}, {"text", "Write something first"}}));
}

TEST_F(AssistantProbeWithBackend, APollWithoutTheRemoteOnlyRefreshes) {
    const auto run = probe({"poll", "--base", base()});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const auto all = lines(run);
    // Exactly two lines: the one request and the final state. A further request or host call would
    // show up as a third.
    ASSERT_EQ(all.size(), 2u) << run.out.toStdString();
    EXPECT_EQ(all[0].value("request").toObject().value("path").toString(), "/connections");
    // Compared with false directly, not through toBool, because a missing key would read as false
    // there and pass.
    EXPECT_EQ(stateOf(run).value("connections").toObject().value("wifi_enabled"), false);
}

TEST_F(AssistantProbeWithBackend, HomeMountsLoadsAndPollsEveryTwoSeconds) {
    // In 4.5 seconds three polls fit at two seconds apart even if the first is a little late, for
    // example at 0.3, 2.3 and 4.3.
    const auto run = probe({"home", "--base", base(), "--run", "4.5", "--permissions",
                            R"({"status": {"microphone": "denied", "speech": "granted"}})", "--host",
                            R"({"bluetoothState": {"state": "poweredOff"}})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    QStringList hostCalls;
    QStringList logs;
    std::vector<int> polls;
    bool bootstrapFirst = false;
    for (const QJsonObject& line : lines(run)) {
        if (line.contains("host")) hostCalls << line.value("channel").toString() + " " + line.value("host").toString();
        if (line.contains("log")) logs << line.value("log").toString();
        const QJsonObject request = line.value("request").toObject();
        // True only if no poll was seen before the bootstrap request; without any bootstrap
        // request it stays false.
        if (request.value("path").toString() == u"/bootstrap") bootstrapFirst = polls.empty();
        if (request.value("path").toString() == u"/connections") polls.push_back(request.value("at").toInt());
    }
    // Only the first six host calls are fixed, in this order. Calls that follow them are free to
    // change.
    EXPECT_EQ(hostCalls.mid(0, 6),
              (QStringList{"zivo/voice setLive", "zivo/native getLaunchAtLogin", "zivo/voice setHUD",
                           "zivo/voice setVoice", "zivo/bluetooth bluetoothState", "zivo/permissions status"}));
    // A microphone the sound server keeps muted holds while hands-free is on.
    EXPECT_EQ(logs, QStringList{"startup: permissions gated=true mic=denied speech=granted handsFree=true"});
    EXPECT_TRUE(bootstrapFirst);
    ASSERT_GE(polls.size(), 3u);
    for (std::size_t i = 1; i < polls.size(); ++i) {
        // The times are in milliseconds; a gap between 1600 and 2400 passes, which leaves room for
        // a slow machine.
        EXPECT_NEAR(polls[i] - polls[i - 1], 2000, 400);
    }
    const QJsonObject state = stateOf(run);
    EXPECT_TRUE(state.value("online").toBool());
    // keys returns the names sorted, so this list is alphabetical and says nothing about the order
    // in which they were written. A new preference set during start has to be added here.
    EXPECT_EQ(state.value("prefs").toObject().keys(),
              (QStringList{"hands_free_enabled", "hands_free_reset_1", "natural_voice_upgrade",
                           "reminders_imported_from_backend", "speak_replies"}));
}

TEST(AssistantProbe, HomeWithTheBackendDownStaysOffline) {
    // Three seconds would be enough for a poll at the two-second pace, so the single request
    // expected below shows that none follows a failed bootstrap.
    const auto run = probe({"home", "--base", "http://127.0.0.1:9", "--run", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    QStringList paths;
    for (const QJsonObject& line : lines(run)) {
        if (line.contains("request")) paths << line.value("request").toObject().value("path").toString();
    }
    EXPECT_EQ(paths, QStringList{"/bootstrap"});
    EXPECT_FALSE(stateOf(run).value("online").toBool());
    // The mark for the reminder import must stay unset when the backend was not reached.
    EXPECT_FALSE(stateOf(run).value("prefs").toObject().contains("reminders_imported_from_backend"));
}

TEST(AssistantProbe, ReminderActionsOnTheStoreInMemory) {
    auto run = probe({"spoken-when", "--now", "2026-03-07T10:00", "2026-03-14T09:00"});
    EXPECT_EQ(run.out, QStringLiteral("{\"text\": \"on 14 March at 9 AM\"}\n"));
    // London goes to summer time on 29 March.
    run = probe({"spoken-when", "--now", "2026-03-29T00:50", "2026-03-29T02:10"});
    EXPECT_EQ(run.out, QStringLiteral("{\"text\": \"in 20 minutes\"}\n"));

    const QString store = R"([{"id": "a1", "title": "Buy milk", "due": "2026-03-10T18:00:00.000"}])";
    // The word "milk" is enough to find "Buy milk", and the time of completion is the one given
    // with --now.
    run = probe({"reminder-action", "--now", "2026-03-10T16:58", "--store", store,
                 R"({"kind": "reminder", "op": "done", "title": "milk"})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_EQ(run.json().value("outcome").toObject(), (QJsonObject{{"success", true}, {"message", "Done."}}));
    EXPECT_EQ(run.json().value("reminders").toArray()[0].toObject().value("completedAt"), "2026-03-10T16:58:00.000");

    // Without --store the reminders start empty, so the one counted below is the one just added.
    // The due time may come without seconds.
    run = probe({"reminder-action", "--now", "2026-03-10T16:58", R"({"op": "add", "title": "Stretch",
                 "due": "2026-03-11T08:00", "repeat": "daily"})"});
    EXPECT_EQ(run.json().value("outcome").toObject().value("message"), "Reminder set tomorrow at 8 AM, every day.");
    EXPECT_EQ(run.json().value("reminders").toArray().size(), 1);

    // Two tasks go in and one is taken, which with the one already stored makes two reminders.
    run = probe({"import-tasks", "--now", "2026-03-10T16:58", "--store", store,
                 R"([{"title": "Buy milk", "due": "2026-03-10T18:00"}, {"title": "Post letter", "done": true}])"});
    EXPECT_EQ(run.json().value("imported"), 1);
    EXPECT_EQ(run.json().value("reminders").toArray().size(), 2);
}

// London skips 01:00-02:00 on 29 March 2026: the answer says when a daily
// 01:30 comes that night, and the reminder keeps 01:30.
TEST(AssistantProbe, RemindersInTheSkippedHourAreToldWhenTheyCome) {
    testing::ProbeRun run = probe({"reminder-action", "--now", "2026-03-28T20:00",
                                   R"({"op": "add", "title": "Check", "due": "2026-03-29T01:30", "repeat": "daily"})"});
    // 01:30 does not exist on that day, so the answer names the moment one hour later, while the
    // stored value below stays at the time asked for. The next days can then come at 01:30 again.
    EXPECT_EQ(run.json().value("outcome").toObject().value("message"), "Reminder set tomorrow at 2:30 AM, every day.");
    EXPECT_EQ(run.json().value("reminders").toArray()[0].toObject().value("due"), "2026-03-29T01:30:00.000");

    // The same reminder read back from a store, where the repeat is an object and not the plain
    // word that an add takes. The list must tell the same shifted time.
    const QString store =
        R"([{"id": "a1", "title": "Check", "due": "2026-03-29T01:30:00.000", "repeat": {"kind": "daily"}}])";
    run =
        probe({"reminder-action", "--now", "2026-03-28T20:00", "--store", store, R"({"op": "list", "scope": "all"})"});
    EXPECT_EQ(run.json().value("outcome").toObject().value("message"),
              "You have 1 reminder: Check tomorrow at 2:30 AM.");
}

TEST(AssistantProbe, UsageTexts) {
    // The whole output is compared as text here, including the space after the colon and the
    // newline at the end.
    EXPECT_EQ(probe({"format-count", "1000"}).out, QStringLiteral("{\"text\": \"1,000\"}\n"));
    // An amount this small gets four decimals, where the 0.5 in the next check gets two.
    EXPECT_EQ(probe({"format-cost", "0.005"}).out, QStringLiteral("{\"text\": \"$0.0050\"}\n"));
    EXPECT_EQ(probe({"usage-label", R"({"today": {"requests": 2, "cost": 0.5}})"}).out,
              QStringLiteral("{\"label\": \"Today $0.50 · 2 AI requests\"}\n"));
    // Valid JSON without usage in it is no error: the label is null.
    EXPECT_EQ(probe({"usage-label", "--compact", "[]"}).out, QStringLiteral("{\"label\": null}\n"));
    const auto details = probe({"usage-details", "{}", "--model", "gpt-test"}).json().value("lines").toArray();
    // Even an empty usage object gives all four lines, and the model's name appears in the first.
    ASSERT_EQ(details.size(), 4);
    EXPECT_EQ(details[0].toString(), "OpenAI usage · gpt-test (estimated)");
}

TEST(AssistantProbe, RejectsBadInputWithAnError) {
    const QStringList cases[] = {
        {"turn", "--base", "http://example.com:8766", "hi"},
        {"turn", "--base", "https://127.0.0.1:8766", "hi"},
        {"turn", "--base", "http://127.0.0.1", "hi"},
        {"turn", "--base", "http://127.0.0.1:1", "--state", "[1", "hi"},
        {"helper-label", "{}"},
        {"run-steps", "[]", "--reply", "x"},
        {"spoken-when", "--now", "2026-03-10T16:58", "tomorrow"},
        {"spoken-when", "2026-03-10T16:58"},
        {"reminder-action", "--now", "2026-03-10T16:58", "{"},
        {"reminder-action", "--now", "2026-03-10T16:58", "--store", "{}", "{}"},
        {"reminder-action", "--now", "2026-03-10T16:58", "--store", R"([{"title": "no id"}])", "{}"},
        {"import-tasks", "--now", "2026-03-10T16:58", "{}"},
        {"format-count", "many"},
        {"format-cost", "\"1\""},
        {"usage-label", "{"},
        {"poll", "--base", "http://10.0.0.1:8766"},
        {"mutate", "--base", "http://127.0.0.1:1", "notes/save", "{}"},
        {"mutate", "--base", "http://127.0.0.1:1", "/notes/save", "[]"},
        {"turn", "--base", "http://127.0.0.1:1", "--state", R"({"reminders": {}})", "hi"},
        {"turn", "--base", "http://127.0.0.1:1", "--state", R"({"buddySettings": [1]})", "hi"},
        {"turn", "--base", "http://127.0.0.1:1", "--state", R"({"buddySettings": {"userName": 3}})", "hi"},
        {"voice", "--base", "http://127.0.0.1:1"},
        {"voice", "--base", "http://127.0.0.1:1", R"({"call": "dance"})"},
        {"voice", "--base", "http://127.0.0.1:1", R"({"advance": -1})"},
        {"voice", "--base", "http://127.0.0.1:1", "[]"},
        {"live-tail", "text", "0"},
        {"short-line", "text"},
        {"control-caption", "yes", "Done."},
        {"control-caption", "true", "Done.", "{"},
        {"wake-request"},
    };
    for (const QStringList& args : cases) {
        const auto run = probe(args);
        // The arguments are added to the message, as the loop would not otherwise show which case
        // failed.
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.json().contains("error")) << run.out.toStdString();
    }
}

TEST(AssistantProbe, ABackendThatIsNotRunningIsNamedInTheAnswer) {
    // Nothing listens on this port: the turn says why nothing was done.
    const int port = zivo::testing::freeLoopbackPort();
    const auto run = probe({"turn", "--base", QStringLiteral("http://localhost:%1").arg(port), "hello"});
    // A backend that is down is told in the answer, so the command itself succeeds.
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        stateOf(run).value("answer").toString(),
        QStringLiteral("The background helper isn’t running right now, so nothing was done. Try again in a moment."));
}

TEST(AssistantProbe, TheBuddysSettingsChooseTheVoiceSentAndItsGender) {
    const int port = zivo::testing::freeLoopbackPort();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    // With no settings the default voice is used. A chosen buddy voice brings its own gender, a
    // character alone brings its voice, and a voice id that isn't one of the buddy's gives way to
    // the character's voice, as the last row shows.
    const struct {
        const char* state;
        const char* voice;
        const char* gender;
    } cases[] = {
        {"{}", "buddy_george", "male"},
        {R"({"buddySettings": {"voiceId": "buddy_lily"}})", "buddy_lily", "female"},
        {R"({"buddySettings": {"character": "girl"}})", "buddy_alice", "female"},
        {R"({"buddySettings": {"character": "girl", "voiceId": "com.example.system"}})", "buddy_alice", "female"},
    };
    for (const auto& c : cases) {
        // Adds the row's state to every failure message below, since all rows share the same
        // checks.
        SCOPED_TRACE(c.state);
        const auto turn = probe({"turn", "--base", base, "--state", c.state, "hello"});
        ASSERT_EQ(turn.exitCode, 0) << turn.out.toStdString();
        // The request is the first line printed, and it is printed although nothing listens on the
        // port, so its body can be checked without a backend.
        const QJsonObject body = lines(turn).front().value("request").toObject().value("body").toObject();
        EXPECT_EQ(body.value("voice").toString(), c.voice);
        EXPECT_EQ(body.value("settings").toObject().value("voice").toString(), c.gender);

        const auto voice = probe({"voice", "--base", base, "--state", c.state, R"({"call": "toggleTalk"})"});
        ASSERT_EQ(voice.exitCode, 0) << voice.out.toStdString();
        QJsonObject setVoice;
        for (const QJsonObject& line : lines(voice)) {
            // If the voice is set more than once, the last call is the one checked.
            if (line.value("host").toString() == u"setVoice") setVoice = line.value("args").toObject();
        }
        EXPECT_EQ(setVoice.value("voice").toString(), c.voice);
        EXPECT_EQ(setVoice.value("gender").toString(), c.gender);
        // The host speaks through the backend the window asks.
        EXPECT_EQ(setVoice.value("endpoint").toString(), base);
    }
}

TEST(AssistantProbe, PureCommands) {
    const auto file = zivo::testing::makeTemporaryFolder("assistant-probe") / "stream.ndjson";
    // One byte at a time splits the two bytes of é, so the reader has to join them before
    // decoding. The line that isn't JSON and the list are skipped without making the stream
    // malformed, and the last object counts without a newline. The unnamed stream is destroyed at
    // the end of the statement, so the file is written and closed before the probe opens it.
    std::ofstream(file, std::ios::binary) << "{\"a\":\"caf\xC3\xA9\"}\r\nnope\n[1]\n{\"type\":\"result\"}";
    auto run = probe({"ndjson", "--chunk", "1", QString::fromStdString(file.string())});
    EXPECT_EQ(run.out, QStringLiteral("{\"object\": {\"a\": \"café\"}}\n{\"object\": {\"type\": \"result\"}}\n"
                                      "{\"end\": \"ok\"}\n"));
    // Opening the file again empties it. The byte FF can't occur in UTF-8, and since the file now
    // goes in as one slice, the good object before it is not printed either.
    std::ofstream(file, std::ios::binary) << "{\"a\":1}\n\xFF\n";
    run = probe({"ndjson", QString::fromStdString(file.string())});
    EXPECT_EQ(run.out, QStringLiteral("{\"end\": \"malformed\"}\n"));

    // The label does not follow the order of the input: Planner comes first although it was given
    // second.
    EXPECT_EQ(probe({"helper-label", R"(["Web", "Planner"])"}).out, QStringLiteral("{\"label\": \"Planner → Web\"}\n"));
    // The second result reports a failure, so the given reply is replaced by a text that names the
    // step, counted from 1.
    run = probe({"run-steps", R"([{"mac_action": {"kind": "battery"}}, {"mac_action": {"kind": "battery"}}])",
                 "--reply", "Done.", "--results", R"([{"success": true}, {"success": false}])"});
    EXPECT_EQ(run.out, QStringLiteral("{\"ran\": 2, \"text\": \"Stopped at step 2: It didn’t finish.\"}\n"));
    // The second question about cancelling gives true, so only one step runs and one result is
    // enough. A cancelled run has no text at all, not the reply.
    run = probe(
        {"run-steps", R"([{}, {}])", "--reply", "Done.", "--results", R"([{"success": true}])", "--cancel-at", "2"});
    EXPECT_EQ(run.out, QStringLiteral("{\"ran\": 1, \"text\": null}\n"));
}

TEST(AssistantProbe, VoicePhrases) {
    // The wake phrase and the comma after it are removed; a sentence without the phrase gives
    // null, not an empty text.
    EXPECT_EQ(probe({"wake-request", "hey zivo, what's the time?"}).out,
              QStringLiteral("{\"request\": \"what's the time?\"}\n"));
    EXPECT_EQ(probe({"wake-request", "open mail"}).out, QStringLiteral("{\"request\": null}\n"));
    // Polite words are removed at both ends, which leaves the bare command.
    EXPECT_EQ(probe({"control-phrase", "okay can you please open mail please"}).out,
              QStringLiteral("{\"phrase\": \"open mail\", \"start\": false, \"stop\": false}\n"));
    EXPECT_EQ(probe({"conversation-end", "okay thanks zivo"}).out,
              QStringLiteral("{\"end\": true, \"reply\": \"You’re welcome!\"}\n"));
    // The end of the text is kept, in whole words. With its ellipsis the result has 15 characters;
    // "brown" in front would make 21, over the limit of 20.
    EXPECT_EQ(probe({"live-tail", "the quick brown fox jumps over", "20"}).out,
              QStringLiteral("{\"text\": \"…fox jumps over\"}\n"));
    // The start is kept this time; with the ellipsis it is 3 characters long, within the limit of
    // 4.
    EXPECT_EQ(probe({"short-line", "ab  cd ef", "4"}).out, QStringLiteral("{\"text\": \"ab…\"}\n"));
    EXPECT_EQ(probe({"control-caption", "true", "Typed.", R"({"kind": "type_text", "text": "hello"})"}).out,
              QStringLiteral("{\"caption\": \"✓ Typed “hello”\"}\n"));
}

TEST(AssistantProbe, VoiceStepsOnAFakeHost) {
    // The wake phrase alone, then the talk's sleep; nothing reaches the backend.
    const int port = zivo::testing::freeLoopbackPort();
    // The 45 seconds pass on the stepped clock only, so the test doesn't wait for them; they are
    // long enough for the talk to fall asleep.
    const auto run = probe({"voice", "--base", QStringLiteral("http://127.0.0.1:%1").arg(port), "--now",
                            "2026-03-10T16:58", "--state", R"({"voiceOn": true})",
                            R"({"event": "utterance", "args": {"text": "hey zivo"}})", R"({"advance": 45})"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    QStringList hostCalls;
    for (const QJsonObject& line : lines(run)) {
        if (line.contains("step")) hostCalls.append(QStringLiteral("step"));
        if (line.contains("host")) hostCalls.append(line.value("host").toString());
    }
    // The two calls before the first "step" belong to the start of the session. The wake phrase
    // then causes three calls, and the advance causes only the sleep.
    EXPECT_EQ(hostCalls, (QStringList{"setLive", "setVoice", "step", "wakeHUD", "start", "speak", "step", "sleep"}));
    const QJsonObject state = stateOf(run);
    EXPECT_EQ(state.value("mode"), "wake");
    // The last answer stays in the state after the talk has gone to sleep.
    EXPECT_EQ(state.value("answer"), "Yes?");
    EXPECT_EQ(state.value("voiceStatus"), "Sleeping · Say Hi Zivo");
    EXPECT_EQ(state.value("livePhase"), "LivePhase.idle");
}

}  // namespace
}  // namespace zivo::assistant

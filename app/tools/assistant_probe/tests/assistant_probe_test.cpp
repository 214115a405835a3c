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

testing::ProbeRun probe(const QStringList& args) {
    return testing::runProbe(QStringLiteral(ASSISTANT_PROBE_PATH), args, 60s);
}

// Every printed line as a JSON object.
std::vector<QJsonObject> lines(const testing::ProbeRun& run) {
    std::vector<QJsonObject> out;
    for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
        out.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    }
    return out;
}

QJsonObject stateOf(const testing::ProbeRun& run) {
    const auto all = lines(run);
    return all.empty() ? QJsonObject() : all.back().value("state").toObject();
}

class AssistantProbeWithBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() { backend = new zivo::testing::BackendProcess(); }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(backend->port()); }

    static zivo::testing::BackendProcess* backend;
};
zivo::testing::BackendProcess* AssistantProbeWithBackend::backend = nullptr;

TEST_F(AssistantProbeWithBackend, OpenSafariIsAMacActionForTheHost) {
    const auto run =
        probe({"turn", "--base", base(), "--host",
               R"({"performMacAction": {"success": true, "message": "Of course. Opened Safari."}})", "open Safari"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    bool sawAction = false;
    for (const QJsonObject& line : lines(run)) {
        if (line.value("host").toString() == u"performMacAction") {
            sawAction = line.value("args").toObject().value("kind").toString() == u"open_app";
        }
    }
    EXPECT_TRUE(sawAction) << run.out.toStdString();
    EXPECT_EQ(stateOf(run).value("answer").toString(), "Opened Safari.");
    EXPECT_EQ(stateOf(run).value("contextApp").toString(), "Safari");
}

TEST_F(AssistantProbeWithBackend, ANoteIsStored) {
    const auto run = probe({"turn", "--base", base(), "save a note buy oat milk"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const auto snapshot = stateOf(run).value("notes").toArray();
    bool stored = false;
    for (const auto& note : snapshot) {
        stored = stored || note.toObject().value("body").toString().contains("oat milk") ||
                 note.toObject().value("title").toString().contains("oat milk");
    }
    EXPECT_TRUE(stored) << run.out.toStdString();
}

TEST_F(AssistantProbeWithBackend, ARequestOverTheLengthLimitFailsWithTheTurnsSentence) {
    const QString longText(4001, u'a');
    auto run = probe({"turn", "--base", base(), longText});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(stateOf(run).value("answer").toString(), QStringLiteral("Sorry, that didn’t work."));
    run =
        probe({"turn", "--base", base(), "--state", R"({"voiceOn": true, "mode": "control"})", "--control", longText});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(stateOf(run).value("answer").toString(), "Command must contain 1 to 4000 characters");
}

TEST(AssistantProbe, RejectsBadInputWithAnError) {
    const QStringList cases[] = {
        {"turn", "--base", "http://example.com:8766", "hi"},
        {"turn", "--base", "https://127.0.0.1:8766", "hi"},
        {"turn", "--base", "http://127.0.0.1", "hi"},
        {"turn", "--base", "http://127.0.0.1:1", "--state", "[1", "hi"},
        {"helper-label", "{}"},
        {"run-steps", "[]", "--reply", "x"},
    };
    for (const QStringList& args : cases) {
        const auto run = probe(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(run.json().contains("error")) << run.out.toStdString();
    }
}

TEST(AssistantProbe, AGarbageBackendEndsInTheTurnsSentence) {
    // Nothing listens on this port: the turn still ends with its sentence.
    const int port = zivo::testing::freeLoopbackPort();
    const auto run = probe({"turn", "--base", QStringLiteral("http://localhost:%1").arg(port), "hello"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(stateOf(run).value("answer").toString(), QStringLiteral("Sorry, that didn’t work."));
}

TEST(AssistantProbe, PureCommands) {
    const auto file = zivo::testing::makeTemporaryFolder("assistant-probe") / "stream.ndjson";
    std::ofstream(file, std::ios::binary) << "{\"a\":\"caf\xC3\xA9\"}\r\nnope\n[1]\n{\"type\":\"result\"}";
    auto run = probe({"ndjson", "--chunk", "1", QString::fromStdString(file.string())});
    EXPECT_EQ(run.out, QStringLiteral("{\"object\": {\"a\": \"café\"}}\n{\"object\": {\"type\": \"result\"}}\n"
                                      "{\"end\": \"ok\"}\n"));
    std::ofstream(file, std::ios::binary) << "{\"a\":1}\n\xFF\n";
    run = probe({"ndjson", QString::fromStdString(file.string())});
    EXPECT_EQ(run.out, QStringLiteral("{\"end\": \"malformed\"}\n"));

    EXPECT_EQ(probe({"helper-label", R"(["Web", "Planner"])"}).out, QStringLiteral("{\"label\": \"Planner → Web\"}\n"));
    run = probe({"run-steps", R"([{"mac_action": {"kind": "battery"}}, {"mac_action": {"kind": "battery"}}])",
                 "--reply", "Done.", "--results", R"([{"success": true}, {"success": false}])"});
    EXPECT_EQ(run.out, QStringLiteral("{\"ran\": 2, \"text\": \"Stopped at step 2: It didn’t finish.\"}\n"));
    run = probe(
        {"run-steps", R"([{}, {}])", "--reply", "Done.", "--results", R"([{"success": true}])", "--cancel-at", "2"});
    EXPECT_EQ(run.out, QStringLiteral("{\"ran\": 1, \"text\": null}\n"));
}

}  // namespace
}  // namespace zivo::assistant

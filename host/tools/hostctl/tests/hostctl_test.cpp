#include "testing/app/probe_run.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace {

zivo::testing::ProbeRun hostctl(const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HOSTCTL_PATH), args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

std::vector<QJsonObject> lines(const QString& out) {
    std::vector<QJsonObject> objects;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        objects.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    }
    return objects;
}

TEST(Hostctl, EndpointTextJudgesACommandAfterTheWakePhrase) {
    const auto run = hostctl({"endpoint-text", "Hey Zivo, open mail"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject got = run.json();
    EXPECT_EQ(got["words"].toArray(), (QJsonArray{"hey", "zivo", "open", "mail"}));
    EXPECT_EQ(got["complete"], true);
    EXPECT_EQ(got["requiredSilence"].toDouble(), 0.5);
    EXPECT_EQ(got["wake"], true);
}

TEST(Hostctl, PureCommandsPrintTheirDecisions) {
    struct Case {
        QStringList args;
        const char* expected;
    };
    const Case cases[] = {
        {{"endpoint", "--transcript", "Hi Zivo", "--transcript-at", "1", "--speech-at", "1", "--at", "2.5"},
         R"({"deliver":true})"},
        {{"echo", "--reference", "lovely day", "lovely day what time is it"},
         R"({"isEcho":false,"removed":"what time is it"})"},
        {{"echo", "--reference", "Hi! Hope you're having a lovely day.", "lovely day"},
         R"({"isEcho":true,"removed":""})"},
        {{"confidence", "[0.5, 0, 1]"}, R"({"confidence":0.75})"},
        {{"confidence", "[]"}, R"({"confidence":null})"},
        {{"retry", "0", "1", "2", "3", "4", "5", "6", "60"},
         R"({"granted":[true,true,true,true,true,true,false,true]})"},
        {{"gap", "--max", "10", "4", "4", "4"}, R"({"frames":8,"kept":[1,2]})"},
        {{"levels", "--floor", "0", "1", "0.005"},
         R"({"steps":[{"floor":0.01,"speech":true},{"floor":0.005,"speech":false}]})"},
        {{"capture-level", "[]"}, R"({"level":null})"},
        {{"barge", "--spoken", "Hi! Hope you're having a lovely day.", "stop"}, R"({"decision":"stop"})"},
        {{"barge", "--spoken", "x", "--not-recent", "stop now"}, R"({"decision":"none"})"},
        {{"barge", "--spoken", "x", "--since", "0.5", "stop now"},
         R"({"decision":"user","echo":"","text":"stop now"})"},
        {{"pcm", "0080ff7f"}, R"({"level":1.0,"samples":[-1.0,0.999969482421875]})"},
        {{"voice-valid", "buddy_george"}, R"({"valid":true})"},
        {{"voice-gender", "female"}, R"({"gender":"female"})"},
        {{"voice-gender", "buddy_lily", "female"}, R"({"gender":"female"})"},
        {{"voice-pick", "--wanted", "female",
          R"([{"identifier":"m","language":"en-GB","female":false,"quality":3},{"identifier":"f","language":"en-US","female":true,"quality":1}])"},
         R"({"identifier":"f"})"},
        {{"latency", "--delivered-at", "100", "--silence", "0.65", "--requested-at", "100.25", "--live"},
         R"({"line":"ZivoLatency speech (live): end of speech→first audio ? ms · end-of-speech wait 650 ms · utterance→speak request 250 ms · speak request→first audio byte ? ms · first byte→playing ? ms"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto run = hostctl(c.args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).object(),
                  QJsonDocument::fromJson(QByteArray(c.expected)).object())
            << run.out.toStdString();
    }
}

TEST(Hostctl, RejectedInputSaysWhyAndExitsOne) {
    for (const QStringList& args :
         {QStringList{"endpoint-text"}, QStringList{"confidence", "[1,"}, QStringList{"gap", "--max", "x"},
          QStringList{"pcm", "0g"}, QStringList{"voice-pick", "--wanted", "other", "[]"},
          QStringList{"retry", "soon"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const auto run = hostctl(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.json().contains("error"));
    }
}

TEST(Hostctl, SessionAnswersAnUnknownMethodNotImplemented) {
    const auto run = hostctl({"session"}, "{\"call\":\"teleport\"}\n");
    ASSERT_EQ(run.exitCode, 0);
    const auto got = lines(run.out);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["answer"], "teleport");
    EXPECT_EQ(got[0]["value"].toObject(), (QJsonObject{{"$notImplemented", true}}));
}

TEST(Hostctl, SessionRunsTheServiceOnFakeTime) {
    const auto run = hostctl({"session"},
                             "{\"call\":\"start\",\"args\":{\"mode\":\"talk\"}}\n"
                             "{\"advance\":1}\n"
                             "{\"call\":\"chime\",\"args\":\"yes\"}\n"
                             "{\"call\":\"setMemory\",\"args\":{\"state\":\"paused\"}}\n"
                             "{\"print\":true}\n");
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const auto got = lines(run.out);
    ASSERT_GE(got.size(), 4u);
    // The start line is logged first; the status event and the answer follow.
    EXPECT_EQ(got[0]["log"], "ZivoVoice start requested (mode talk)");
    EXPECT_EQ(got[1]["event"], "status");
    EXPECT_EQ(got[1]["args"].toObject()["text"], "Requesting permission…");
    EXPECT_EQ(got[2]["answer"], "start");
    const QJsonObject state = got.back()["state"].toObject();
    EXPECT_EQ(got.back()["t"].toDouble(), 1.0);
    EXPECT_EQ(state["enabled"], true);
    EXPECT_EQ(state["mode"], "talk");
    EXPECT_EQ(state["conversation"], true);
    EXPECT_EQ(state["memoryState"], "paused");
    EXPECT_EQ(state["hud"].toObject()["caption"], QJsonValue());
}

TEST(Hostctl, SessionRefusesStepsItDoesNotTake) {
    for (const char* input : {"{\"level\":0.5}\n", "not json\n", "{\"call\":3}\n", "{\"advance\":-1}\n"}) {
        SCOPED_TRACE(input);
        const auto run = hostctl({"session"}, input);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(lines(run.out).back().contains("error"));
    }
}

}  // namespace

// `zivo-hostctl session --voice-processing`: a streamed reply from a backend
// on 127.0.0.1 that the steps talk over with microphone levels and the
// scripted recogniser's partial results, or play to the end.
#include "host/services/voice/reply/tests/speech_server.h"
#include "testing/app/probe_run.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using zivo::host::testing::SpeechServer;

// Sends all steps at once and closes the input, so the session sees the end of its steps and can
// finish. The output is read for the failure message only when the exit code is wrong; otherwise
// it is still there for the loop below.
std::vector<QJsonObject> run(const QStringList& args, const QByteArray& steps) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HOSTCTL_PATH), QStringList{"session"} + args);
    process.write(steps);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
    std::vector<QJsonObject> out;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
    return out;
}

// Keeps the printed order. Lines without an event, such as printed states, don't match and are
// passed over.
QJsonArray events(const std::vector<QJsonObject>& lines, const char* name) {
    QJsonArray out;
    for (const QJsonObject& line : lines)
        if (line["event"] == name) out.append(line["args"]);
    return out;
}

class SessionBargeIn : public ::testing::Test {
protected:
    // 9600 bytes are 4800 samples of two bytes, and at 24000 a second that is 0.2 s.
    SessionBargeIn() {
        // 0.2 s of the reply, in one piece.
        server.answer("/speech/stream", 200, std::string(9600, '\x10'), "audio/pcm", {{"X-Zivo-Sample-Rate", "24000"}});
    }
    // Listening in talk mode in a quiet room, then the greeting streamed.
    static QByteArray replying() {
        QByteArray steps = "{\"call\":\"start\",\"args\":{\"mode\":\"talk\"}}\n{\"advance\":0}\n";
        // Five levels of 0.01 with 0.1 s after each give half a second of quiet before the
        // greeting, against which the later 0.2 is clearly louder.
        for (int i = 0; i < 5; ++i) steps += "{\"level\":0.01}\n{\"advance\":0.1}\n";
        return steps + "{\"call\":\"speak\",\"args\":{\"text\":\"Hi! Hope you're having a lovely day.\"}}\n";
    }
    SpeechServer server;
};

TEST_F(SessionBargeIn, WordsOverTheReplyBecomeTheNextUtterance) {
    // The first partial result begins with "lovely day", the end of the greeting picked up by the
    // microphone. Those words must be dropped, leaving "what time is it". The final 2 s of silence
    // close the utterance.
    const QByteArray steps = replying() +
                             "{\"print\":true}\n{\"advance\":0.38}\n{\"level\":0.2}\n{\"advance\":0.22}\n"
                             "{\"partial\":\"lovely day what time is it\"}\n"
                             "{\"partial\":\"lovely day what time is it please\"}\n{\"advance\":2}\n";
    const auto lines = run({"--voice-processing", "on", "--base", server.base()}, steps);
    // The steps print the state once, right after the reply is requested, so this tells whether
    // talking over it was possible from the start.
    bool armed = false;
    for (const QJsonObject& line : lines)
        if (line.contains("state")) armed = line["state"].toObject()["bargeArmed"].toBool();
    EXPECT_TRUE(armed);
    // With words left after the greeting is removed this is more than a request to stop, so
    // stopOnly is false.
    EXPECT_EQ(events(lines, "bargeIn"), (QJsonArray{QJsonObject{{"text", "what time is it"}, {"stopOnly", false}}}));
    EXPECT_EQ(events(lines, "transcript"), (QJsonArray{"what time is it", "what time is it please"}));
    // An ASSERT, because the next line takes the first element.
    ASSERT_EQ(events(lines, "utterance").size(), 1);
    EXPECT_EQ(events(lines, "utterance")[0].toObject()["text"], "what time is it please");
}

TEST_F(SessionBargeIn, WithoutEchoCancellationTheReplyPlaysToItsEnd) {
    // The same timing and loudness as in the test above, and even the word "stop" must not
    // interrupt: without echo cancellation the microphone could be hearing the reply itself.
    const QByteArray steps = replying() +
                             "{\"advance\":0.38}\n{\"level\":0.2}\n{\"advance\":0.22}\n{\"partial\":\"stop\"}\n"
                             "{\"played\":4}\n{\"advance\":0.2}\n{\"print\":true}\n";
    const auto lines = run({"--voice-processing", "off", "--base", server.base()}, steps);
    EXPECT_TRUE(events(lines, "bargeIn").isEmpty());
    QStringList statuses;
    for (const QJsonValue& status : events(lines, "status")) statuses << status.toObject()["text"].toString();
    EXPECT_TRUE(statuses.contains("Resuming listening…"));
    // After the reply has ended the session must be listening again, not left in the resuming
    // state.
    EXPECT_EQ(statuses.last(), "Listening · Tell Zivo what to do");
    const QJsonObject state = lines.back()["state"].toObject();
    EXPECT_FALSE(state["voiceProcessing"].toBool());
    EXPECT_FALSE(state["responding"].toBool());
}

// Starts the process itself because run expects exit code 0. No steps are sent, as the value is
// refused before they would matter.
TEST_F(SessionBargeIn, ABadVoiceProcessingValueIsRefused) {
    QProcess process;
    process.start(QStringLiteral(HOSTCTL_PATH), {"session", "--voice-processing", "maybe"});
    process.closeWriteChannel();
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardOutput().contains("--voice-processing is on or off"));
}

}  // namespace

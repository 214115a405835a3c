/*
 * Runs the host command-line tool as a child process and compares what it prints, as parsed JSON,
 * with what is expected. The pure commands take their input as arguments and print one object. The
 * session command reads JSON steps from standard input, one to a line, and prints logs, events,
 * answers and state as lines in the order they happen, on a clock that moves by its advance steps.
 * The listening tests add a temporary home with one installed application, so that recognition
 * does not depend on the computer running them.
 */
#include "host/tools/hostctl/tests/hostctl_run.h"
#include "testing/app/probe_run.h"
#include "testing/recognition/flite_recording.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace std::chrono_literals;

using zivo::hostctl::hostctl;

namespace {

// The words come out in lower case without the comma. The 0.5 is in seconds, the same wait the
// scripted recogniser test at the end sees as 500 ms.
TEST(Hostctl, EndpointTextJudgesACommandAfterTheWakePhrase) {
    const auto run = hostctl({"endpoint-text", "Hey Zivo, open mail"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QJsonObject got = run.json();
    EXPECT_EQ(got["words"].toArray(), (QJsonArray{"hey", "zivo", "open", "mail"}));
    EXPECT_EQ(got["complete"], true);
    EXPECT_EQ(got["requiredSilence"].toDouble(), 0.5);
    EXPECT_EQ(got["wake"], true);
}

// Each row is one run of the tool. In the pcm row the bytes are little-endian 16-bit samples: 0080
// is -32768, giving -1.0, and ff7f is 32767, giving 32767/32768 = 0.999969482421875. In the first
// pcm-stream row two pieces of 1201 bytes come out as one block of 2402, 4800 stays whole, and the
// last 3 bytes give 2, since a sample takes two bytes.
TEST(Hostctl, PureCommandsPrintTheirDecisions) {
    struct Case {
        QStringList args;
        const char* expected;
    };
    // Some rows rest on arithmetic. Confidence leaves the zero out of the mean: (0.5 + 1) / 2 =
    // 0.75, where counting it would give 0.5. Gap holds at most 10 frames: a third 4 would make
    // 12, so the first is dropped and pieces 1 and 2 remain with 8. Retry grants the requests at 0
    // to 5, refuses the seventh at 6 and grants again at 60. Latency turns 100 to 100.25 into 250
    // ms and prints a question mark for times it was not given.
    const Case cases[] = {
        {{"endpoint", "--transcript", "Hi Zivo", "--transcript-at", "1", "--speech-at", "1", "--at", "2.9"},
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
        {{"pcm-stream", "--header", "X-Zivo-Sample-Rate:16000", "1201", "1201", "4800", "3"},
         R"({"rate":16000,"blocks":[2402,4800,2],"started":true,"finish":{"completed":true,"sentence":null,"unsupported":false}})"},
        {{"pcm-stream", "--status", "404", "--body", R"({"error":"Gone."})"},
         R"({"rate":24000,"blocks":[],"started":false,"finish":{"completed":false,"sentence":"Gone.","unsupported":true}})"},
        {{"pcm-stream", "--status", "0"},
         R"({"rate":24000,"blocks":[],"started":false,"finish":{"completed":false,"sentence":"Could not reach Zivo's backend.","unsupported":false}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto run = hostctl(c.args);
        EXPECT_EQ(run.exitCode, 0);
        // Comparing objects makes key order and spacing irrelevant. Output that does not parse
        // becomes an empty object, which matches no row.
        EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).object(),
                  QJsonDocument::fromJson(QByteArray(c.expected)).object())
            << run.out.toStdString();
    }
}

// One bad input per row: a missing text, broken JSON, a limit that is no number, a digit that is
// not hexadecimal, an unknown gender, a time in words, a negative size and a header without a
// colon.
TEST(Hostctl, RejectedInputSaysWhyAndExitsOne) {
    for (const QStringList& args :
         {QStringList{"endpoint-text"}, QStringList{"confidence", "[1,"}, QStringList{"gap", "--max", "x"},
          QStringList{"pcm", "0g"}, QStringList{"voice-pick", "--wanted", "other", "[]"}, QStringList{"retry", "soon"},
          QStringList{"pcm-stream", "-5"}, QStringList{"pcm-stream", "--header", "x"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const auto run = hostctl(args);
        EXPECT_EQ(run.exitCode, 1);
        // Just the key is checked, so the wording of the reason can change freely.
        EXPECT_TRUE(run.json().contains("error"));
    }
}

// A well-formed call with an unknown name is answered and the session still exits with 0. A call
// whose name is not a string is a bad step and ends with 1, as SessionRefusesStepsItDoesNotTake
// shows.
TEST(Hostctl, SessionAnswersAnUnknownMethodNotImplemented) {
    const auto run = hostctl({"session"}, "{\"call\":\"teleport\"}\n");
    ASSERT_EQ(run.exitCode, 0);
    const auto got = run.lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["answer"], "teleport");
    EXPECT_EQ(got[0]["value"].toObject(), (QJsonObject{{"$notImplemented", true}}));
}

TEST(Hostctl, SessionRunsTheServiceOnFakeTime) {
    // The print step comes last so that the final line holds the state after all the calls. The
    // single advance of 1 makes its time exactly 1.0.
    const auto run = hostctl({"session"},
                             "{\"call\":\"start\",\"args\":{\"mode\":\"talk\"}}\n"
                             "{\"advance\":1}\n"
                             "{\"call\":\"chime\",\"args\":\"yes\"}\n"
                             "{\"call\":\"setMemory\",\"args\":{\"state\":\"paused\"}}\n"
                             "{\"print\":true}\n");
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const auto got = run.lines();
    // Stops here if lines are missing, because the checks below index the first three and take the
    // last.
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
    // In turn: a level step in a session started without options, text that is not JSON, a method
    // that is not a string, and time running backwards. The error is looked for on the last line,
    // as other output may come before it.
    for (const char* input : {"{\"level\":0.5}\n", "not json\n", "{\"call\":3}\n", "{\"advance\":-1}\n"}) {
        SCOPED_TRACE(input);
        const auto run = hostctl({"session"}, input);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.lines().back().contains("error"));
    }
}

// A computer with Mail installed and nothing else, its grammar cache empty.
class ListeningSession : public ::testing::Test {
protected:
    // The tool must find Mail and no other application, so the system-wide data path points at a
    // directory that is never made. Directories are created before the file, since opening a file
    // does not make them, and the file is closed before any run so that the child process reads
    // all of it.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(root.filePath("data/applications"));
        QFile mail(root.filePath("data/applications/mail.desktop"));
        ASSERT_TRUE(mail.open(QIODevice::WriteOnly));
        mail.write("[Desktop Entry]\nType=Application\nName=Mail\nExec=mail\n");
        mail.close();
        environment.insert("HOME", root.filePath("home"));
        environment.insert("XDG_DATA_HOME", root.filePath("data"));
        environment.insert("XDG_DATA_DIRS", root.filePath("none"));
        environment.insert("XDG_CACHE_HOME", root.filePath("cache"));
    }
    // The session listening to `wav` in `mode` for as long as it plays and a
    // few seconds after; its output lines.
    std::vector<QJsonObject> listen(const QString& wav, const char* mode, const QStringList& extra = {}) {
        const QByteArray steps =
            QByteArray("{\"call\":\"start\",\"args\":{\"mode\":\"") + mode + "\"}}\n{\"advance\":12}\n";
        const auto run = hostctl(QStringList{"session", "--audio-wav", wav} + extra, steps, environment);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        return run.lines();
    }
    // Keeps the printed order, so the last element is the latest event of that name. The result
    // may be empty; callers check that before they index it.
    static std::vector<QJsonObject> named(const std::vector<QJsonObject>& all, const char* event) {
        std::vector<QJsonObject> out;
        for (const QJsonObject& line : all)
            if (line["event"] == event) out.push_back(line);
        return out;
    }

    // GoogleTest makes a new fixture for each test, so no test sees another's cache. Sessions
    // within one test share it.
    QTemporaryDir root;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(ListeningSession, ASpokenCommandGivesExactlyOneUtterance) {
    QTemporaryDir dir;
    // Real speech through the real recogniser: the sentence is synthesised to a recording and
    // recognised again. Hence confidence is checked for presence and the times for their order,
    // not for exact values.
    const auto got = listen(zivo::testing::fliteWav(dir, "hey zivo, open mail"), "wake", {"--recognizer", "sphinx"});
    const auto utterances = named(got, "utterance");
    ASSERT_EQ(utterances.size(), 1u);
    const QJsonObject u = utterances[0]["args"].toObject();
    EXPECT_EQ(u["text"], "hey zivo open mail");
    EXPECT_EQ(u["onDevice"], true);
    EXPECT_TRUE(u.contains("confidence"));
    EXPECT_LT(u["start"].toDouble(), u["end"].toDouble());
}

TEST_F(ListeningSession, InWakeModeASentenceWithoutTheWakePhraseIsNeverACommand) {
    QTemporaryDir dir;
    const auto got =
        listen(zivo::testing::fliteWav(dir, "what a lovely day it is today"), "wake", {"--recognizer", "sphinx"});
    // The recogniser may hear words or nothing at all, and both pass. An utterance fails only when
    // it begins with a wake phrase, with or without a greeting, in one of the spellings listed.
    for (const QJsonObject& u : named(got, "utterance")) {
        const QString text = u["args"].toObject()["text"].toString();
        EXPECT_FALSE(
            QRegularExpression("^(hi |hey |hello )?(zivo|zivii|seevo)|^(hi|hey) google").match(text).hasMatch())
            << text.toStdString();
    }
}

// Recordings the microphone cannot make sense of: the loop says so or keeps
// listening, and the session ends normally.
TEST_F(ListeningSession, BadRecordingsGiveTheStatusSentencesNeverACrash) {
    QTemporaryDir dir;
    // Writes a 16-bit PCM recording of silence with a 44-byte header. For example, 48000 frames at
    // 16000 Hz in one channel are 96000 bytes, or 3 s.
    const auto wavFile = [&](const char* name, int rate, int channels, int frames) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const quint32 bytes = quint32(frames * channels * 2);
        QByteArray h("RIFF");
        // Appends the number as it lies in memory, which matches the little-endian WAV format on a
        // little-endian machine.
        const auto u32 = [&h](quint32 v) { h.append(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&h](quint16 v) { h.append(reinterpret_cast<const char*>(&v), 2); };
        // The size counts what follows the first 8 bytes: 4 for WAVE, 24 for the format chunk, 8
        // for the data header, then the samples.
        u32(36 + bytes);
        h += "WAVEfmt ";
        // The comma operator runs these calls from left to right, which keeps the fields in file
        // order.
        u32(16), u16(1), u16(quint16(channels)), u32(quint32(rate)), u32(quint32(rate * channels * 2));
        u16(quint16(channels * 2)), u16(16);
        h += "data";
        u32(bytes);
        file.write(h + QByteArray(int(bytes), '\0'));
        return path;
    };
    const QString notWav = dir.filePath("noise.wav");
    QFile junk(notWav);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a recording");
    junk.close();
    // Silence, a recording with no samples and one in stereo at another rate all leave the loop
    // listening. A file that is no recording counts as a missing microphone. The last row has a
    // readable file, so its sentence comes from the missing recogniser alone.
    const struct {
        QString wav;
        QStringList extra;
        const char* lastStatus;
    } cases[] = {
        {wavFile("silent.wav", 16000, 1, 48000), {"--recognizer", "sphinx"}, "Listening for Hi Zivo…"},
        {wavFile("empty.wav", 16000, 1, 0), {"--recognizer", "sphinx"}, "Listening for Hi Zivo…"},
        {wavFile("stereo.wav", 44100, 2, 44100), {"--recognizer", "sphinx"}, "Listening for Hi Zivo…"},
        {notWav, {"--recognizer", "sphinx"}, "No microphone is available."},
        {wavFile("quiet.wav", 16000, 1, 100),
         {"--no-recognizer"},
         "Speech recognition is unavailable. Check your connection and try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wav.toStdString());
        const auto got = listen(c.wav, "wake", c.extra);
        EXPECT_TRUE(named(got, "utterance").empty());
        const auto statuses = named(got, "status");
        ASSERT_FALSE(statuses.empty());
        // Earlier statuses, such as the one asking for permission, come first; the last shows
        // where the session settled.
        EXPECT_EQ(statuses.back()["args"].toObject()["text"], c.lastStatus);
    }
}

TEST_F(ListeningSession, WithoutAMicrophoneTheVoiceSaysSo) {
    const auto run = hostctl({"session", "--no-microphone"}, "{\"call\":\"start\"}\n{\"advance\":1}\n", environment);
    ASSERT_EQ(run.exitCode, 0);
    const auto statuses = named(run.lines(), "status");
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back()["args"].toObject()["text"], "No microphone is available.");
}

TEST_F(ListeningSession, TheScriptedRecogniserDrivesTheLoop) {
    // The hear step stands in for recorded speech. The command is complete half a second after it,
    // so the final advance must cover at least that long.
    const auto run = hostctl({"session", "--recognizer", "fake"},
                             "{\"call\":\"start\",\"args\":{\"mode\":\"talk\"}}\n{\"advance\":0.5}\n"
                             "{\"hear\":\"open mail\"}\n{\"advance\":1}\n",
                             environment);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const auto utterances = named(run.lines(), "utterance");
    ASSERT_EQ(utterances.size(), 1u);
    EXPECT_EQ(utterances[0]["args"].toObject()["text"], "open mail");
    // Heard at 0.5 s; a complete command is delivered after 0.5 s of quiet.
    const QJsonObject u = utterances[0]["args"].toObject();
    // Utterance times are in milliseconds, while advance counts seconds.
    EXPECT_EQ(u["end"].toDouble() - u["start"].toDouble(), 500);
}

}  // namespace

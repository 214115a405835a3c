/*
 * Drives the voice service from the app's end of a method channel and checks which audio path a
 * reply takes and what the app is told on the way. A test sets the answers of a local HTTP server,
 * sends a call, then pumps network traffic and queued messages until the effect shows. Playback
 * moves on when the test says so through the in-memory players. Service timers follow a time moved
 * by hand, while the server's delays take real time.
 */
#include "host/services/voice/reply/reply_speech.h"

#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/services/voice/reply/tests/speech_server.h"
#include "host/services/voice/zivo_voice.h"
#include "platform/http/qt_http_client.h"
#include "platform/timers/scheduler.h"
#include "testing/host_voice/fake_voice_parts.h"
#include "testing/qt/fake_clock.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"
#include "testing/speech/fake_pcm_output.h"
#include "testing/speech/fake_reply_audio.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace zivo::host {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using ::zivo::testing::waitUntil;

// 0.1 s of PCM at 24000 Hz, loud enough to meter.
std::string pcm(int bytes = 4800) {
    // Two of these bytes make the sample 0x2020, 8224 of 32768, about a quarter of full scale. An
    // odd count would leave half a sample at the end.
    return std::string(std::size_t(bytes), '\x20');
}

// The voice service whose replies go to a backend on 127.0.0.1 over real
// HTTP, and sound through an output, file player and system voice in memory.
class ReplySpeechTest : public ::testing::Test {
protected:
    // The reply part is built before the service that borrows it, and attach() then hands it that
    // service. The event handler must be in place before the first call, and setVoice comes last
    // because it already travels through the finished channel.
    ReplySpeechTest() {
        reply = std::make_unique<ReplySpeech>(
            ReplySpeechParts{&http,
                             [this] { return std::make_unique<platform::FakePcmOutput>(output); },
                             &filePlayer,
                             &systemVoice,
                             {}});
        VoiceParts parts;
        parts.clock = &clock;
        parts.timers = &timers;
        parts.ear = fakes.ear();
        parts.reply = reply.get();
        parts.log = [this](const QString& line) { logLines << line; };
        voice = std::make_unique<ZivoVoice>(messenger.hostEnd(), std::move(parts));
        reply->attach(*voice);
        app.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> r) {
            events.push_back({call.method, call.arguments});
            r->success();
        });
        systemVoice.installed = {{"gmw/en-US+m1", "en-US", false, 1}, {"gmw/en+f2", "en-GB", true, 1}};
        call("setVoice", EncodableMap{{"voice", "buddy_george"}, {"endpoint", server.base()}});
    }

    // Delivering a message can queue another, so the loop runs until none is pending; the last
    // pass handles events posted by the final delivery.
    void settle() {
        while (messenger.pendingDeliveries() > 0) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void call(const char* method, const EncodableValue& args = {}) {
        app.invokeMethod(QString::fromLatin1(method), args, [](const engine::MethodResponse&) {});
        settle();
    }
    void advance(double seconds) {
        timers.advance(zivo::platform::delaySeconds(seconds));
        settle();
    }
    // For whatever depends on the HTTP server, which answers in real time from another thread.
    // Messages are delivered before each check so that the condition sees their effects.
    bool waitFor(const std::function<bool()>& done) {
        return waitUntil([&] {
            settle();
            return done();
        });
    }

    // Each event as one line: "status Speaking · system voice", "greeting Hi".
    QStringList lines() {
        settle();
        QStringList out;
        for (const auto& [name, args] : events) {
            QString line = name;
            if (const QString* text = args.asString()) line += QLatin1Char(' ') + *text;
            if (const EncodableMap* map = args.asMap()) {
                // The loop, not the map, fixes the order: text first, then state, which gives
                // "buddySpeech Hi start". Missing or non-text values add nothing.
                for (const char* key : {"text", "state"}) {
                    if (const EncodableValue* v = map->find(QString::fromLatin1(key)); v && v->asString())
                        line += QLatin1Char(' ') + *v->asString();
                }
                if (map->find(QStringLiteral("alignment"))) line += QStringLiteral(" +alignment");
                if (const EncodableValue* rate = map->find(QStringLiteral("rate")))
                    line += QStringLiteral(" rate=%1").arg(rate->asNumber().value_or(-1));
            }
            out << line;
        }
        return out;
    }

    // The fake timers and the clock share this one value, and advancing the timers writes it, so
    // delays and time stamps agree.
    std::chrono::microseconds time{std::chrono::seconds(100)};
    platform::FakeTimerSource timers{{[this] { return time; }, [this](std::chrono::microseconds t) { time = t; }}};
    platform::FakeClock clock{[this] { return time; }, 0};
    testing::SpeechServer server;
    platform::QtHttpClient http;
    std::shared_ptr<platform::FakePcmOutput::State> output = std::make_shared<platform::FakePcmOutput::State>();
    platform::FakeFilePlayer filePlayer;
    platform::FakeSystemVoice systemVoice;
    testing::FakeVoiceParts fakes;
    // Borrows http, filePlayer and systemVoice above, and is borrowed by voice below. Members are
    // destroyed from the bottom up, so keep this order.
    std::unique_ptr<ReplySpeech> reply;
    engine::BinaryMessenger messenger;
    engine::MethodChannel app{messenger.appEnd(), QStringLiteral("zivo/voice")};
    std::unique_ptr<ZivoVoice> voice;
    std::vector<std::pair<QString, EncodableValue>> events;
    QStringList logLines;
};

// A 502 from the stream ends the attempts on the backend: the single request seen shows that the
// whole file is not tried. A 404 is different, as it leads on to /speech/reply.
TEST_F(ReplySpeechTest, FailedStreamFallsBackToTheSystemVoiceInOrder) {
    server.answer("/speech/stream", 502, R"({"error": "Voice service down."})");
    call("start", EncodableMap{{"mode", "talk"}});
    advance(0);
    events.clear();
    call("speak", EncodableMap{{"text", "Hello there"}});
    ASSERT_TRUE(waitFor([&] { return !systemVoice.said.empty(); }));
    systemVoice.end();
    EXPECT_EQ(lines(), (QStringList{"greeting Hello there", "status Preparing ElevenLabs voice…",
                                    "voiceError Voice service down. Using system voice instead.",
                                    "status Speaking · system voice", "status Resuming listening…"}));
    // Said in the British voice of the choice's gender, at the normal pace.
    EXPECT_EQ(systemVoice.said.back().text, "Hello there");
    EXPECT_EQ(systemVoice.said.back().voice, "gmw/en-US+m1");
    EXPECT_DOUBLE_EQ(systemVoice.said.back().rate, 0.5);
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    // The call gave neither voice nor private, so the voice comes from setVoice in the fixture and
    // private is false.
    EXPECT_EQ(seen[0].body, R"({"private":false,"text":"Hello there","voice":"buddy_george"})");
    advance(0.1);
    EXPECT_EQ(fakes.journal.filter("ear listen").size(), 2) << "listening resumed after the reply";
}

TEST_F(ReplySpeechTest, StreamedReplyPlaysLogsItsLatencyAndResumes) {
    server.answer("/speech/stream", 200, pcm(2400) + pcm(9000), "audio/pcm", {{"X-Zivo-Sample-Rate", "16000"}});
    call("speak", EncodableMap{{"text", "Streamed"}});
    ASSERT_TRUE(waitFor([&] { return !output->blocks.empty() && server.count("/speech/stream") == 1; }));
    EXPECT_EQ(output->starts, std::vector<int>{16000});
    EXPECT_TRUE(reply->outputLevel().has_value());
    // Each poll reports one more block as heard. Blocks may still be arriving over HTTP, so this
    // repeats until the reply is over instead of a fixed number of times.
    ASSERT_TRUE(waitFor([&] {
        output->hearNext();
        return !voice->state().responding;
    }));
    EXPECT_EQ(lines(), (QStringList{"greeting Streamed", "status Preparing ElevenLabs voice…",
                                    "status Speaking · ElevenLabs", "status Voice is off"}));
    // No speech was heard before this reply, so the latency has no starting point and shows a
    // dash.
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith("ZivoLatency speech: end of speech→first audio - ms"))
        << logLines[0].toStdString();
    EXPECT_TRUE(systemVoice.said.empty());
}

// The stream path keeps the server's default 404, which makes the service fetch the file. The
// voice comes from setVoice and not from the call, so the reply is a greeting, without buddySpeech
// events or a request for timings.
TEST_F(ReplySpeechTest, StreamNotOfferedFetchesTheWholeFileWithoutBuddySpeech) {
    server.answer("/speech/reply", 200, "ID3-mp3-bytes", "audio/mpeg");
    call("speak", EncodableMap{{"text", "Old backend"}});
    ASSERT_TRUE(waitFor([&] { return !filePlayer.played.empty(); }));
    EXPECT_EQ(filePlayer.played.back(), "ID3-mp3-bytes");
    EXPECT_EQ(server.seen().back().body, R"({"private":false,"text":"Old backend","voice":"buddy_george"})");
    // 0.1 times 3 is about 0.3, below the cap of 1. The arithmetic is repeated because EXPECT_EQ
    // compares doubles exactly.
    EXPECT_EQ(reply->outputLevel(), std::min(std::pow(10.0, -1.0) * 3, 1.0));
    filePlayer.end();
    EXPECT_EQ(lines(), (QStringList{"greeting Old backend", "status Preparing ElevenLabs voice…",
                                    "status Speaking · ElevenLabs", "status Voice is off"}));
    EXPECT_EQ(server.count("/speech/alignment"), 0);
}

// The call carries an id and no text, so there is nothing another path could speak. A 404 here
// ends the reply with liveSpeechFailed, whereas on /speech/stream it moves on to the whole file.
TEST_F(ReplySpeechTest, FailedLiveAnswerIsReportedAndNotSpoken) {
    server.answer("/speech/live", 404, R"({"error": "That answer is no longer being spoken."})");
    call("speakLive", EncodableMap{{"id", "turn-1"}, {"private", true}});
    ASSERT_TRUE(waitFor([&] { return !voice->state().responding; }));
    EXPECT_EQ(lines(), (QStringList{"status Preparing ElevenLabs voice…",
                                    "liveSpeechFailed That answer is no longer being spoken.", "status Voice is off"}));
    EXPECT_EQ(server.seen().back().body, R"({"id":"turn-1"})");
    EXPECT_TRUE(systemVoice.said.empty());
    EXPECT_EQ(server.count("/speech/reply"), 0);
}

// A voice named in the call itself makes this a buddy line: no greeting is sent, timings are
// fetched as well as the audio, and buddySpeech events mark its start and end.
TEST_F(ReplySpeechTest, BuddyLineSendsStartWithTimingsAndEnd) {
    server.answer("/speech/reply", 200, "mp3", "audio/mpeg");
    server.answer("/speech/alignment", 200, R"({"alignment": {"characters": ["H", "i"]}})");
    call("speak", EncodableMap{{"text", "Hi"}, {"voice", "buddy_lily"}, {"gender", "female"}});
    ASSERT_TRUE(waitFor([&] { return !filePlayer.played.empty(); }));
    filePlayer.end();
    EXPECT_EQ(lines(), (QStringList{"status Preparing ElevenLabs voice…", "buddySpeech Hi start +alignment",
                                    "status Speaking · ElevenLabs", "buddySpeech end", "status Voice is off"}));
    // Index 0 is the Preparing status, so 1 is the buddySpeech start.
    const EncodableMap start = *events[1].second.asMap();
    EXPECT_EQ(*start.find(QStringLiteral("alignment")),
              EncodableValue(EncodableMap{{"characters", engine::EncodableList{"H", "i"}}}));
}

TEST_F(ReplySpeechTest, BuddyLineInTheSystemVoiceCarriesItsRate) {
    // No timings and no file: the system voice says it, higher for "female".
    server.answer("/speech/reply", 500, R"({"error": "Quota used up."})");
    call("speak", EncodableMap{{"text", "Hi"}, {"voice", "buddy_lily"}, {"gender", "female"}});
    ASSERT_TRUE(waitFor([&] { return !systemVoice.said.empty(); }));
    systemVoice.end();
    // In the system voice the start event follows the Speaking status, while for a file it comes
    // before it, and it carries a rate in place of timings.
    EXPECT_EQ(lines(),
              (QStringList{"status Preparing ElevenLabs voice…",
                           "voiceError Quota used up. Using system voice instead.", "status Speaking · system voice",
                           QStringLiteral("buddySpeech Hi start rate=%1").arg(double(0.52f)), "buddySpeech end",
                           "status Voice is off"}));
    EXPECT_EQ(systemVoice.said.back().voice, "gmw/en+f2");
    EXPECT_DOUBLE_EQ(systemVoice.said.back().pitch, 1.2);
}

// One request can wait behind the one being spoken, and a newer one takes its place: while First
// sounds, Second waits, then Third replaces it and Second is never said. With localOnly the system
// voice speaks without waiting for the server.
TEST_F(ReplySpeechTest, PendingRequestIsReplacedThenDroppedByStopSpeaking) {
    call("speak", EncodableMap{{"text", "First"}, {"localOnly", true}});
    call("speak", EncodableMap{{"text", "Second"}, {"localOnly", true}});
    call("speak", EncodableMap{{"text", "Third"}, {"localOnly", true}});
    ASSERT_TRUE(voice->state().pendingSpeech);
    EXPECT_EQ(voice->state().pendingSpeech->text, "Third");
    // Ending First starts Third within this same call, so the count can be checked at once.
    systemVoice.end();
    ASSERT_EQ(systemVoice.said.size(), 2u);
    EXPECT_EQ(systemVoice.said[1].text, "Third");
    call("speak", EncodableMap{{"text", "Fourth"}, {"localOnly", true}});
    call("stopSpeaking");
    EXPECT_FALSE(voice->state().pendingSpeech);
    EXPECT_FALSE(voice->state().responding);
    EXPECT_GE(systemVoice.stops, 1);
    systemVoice.end();
    EXPECT_EQ(systemVoice.said.size(), 2u) << "the dropped request is never said";
}

TEST_F(ReplySpeechTest, StopSpeakingIgnoresTheLateFileAnswer) {
    server.answer("/speech/reply", 200, "mp3", "audio/mpeg");
    // Must follow answer(), which would set the delay back to zero.
    server.delay("/speech/reply", std::chrono::milliseconds(200));
    call("speak", EncodableMap{{"text", "Hi"}, {"voice", "buddy_lily"}});
    // The server records a request before it sleeps, so the stop lands inside the 200 ms before
    // the answer goes out. Pumping for 400 ms then gives that answer time to arrive and be
    // ignored.
    ASSERT_TRUE(waitFor([&] { return server.count("/speech/reply") == 1; }));
    call("stopSpeaking");
    ::zivo::testing::pumpFor(std::chrono::milliseconds(400));
    EXPECT_TRUE(filePlayer.played.empty());
    // Ended twice: by the cancel and by the end that follows it.
    EXPECT_EQ(lines().filter("buddySpeech end").size(), 2);
}

// Calls at 0 s and 29 s share one window and the call at 31 s is past it. The window runs on fake
// time but requests are real, hence the extra pumping to catch a surplus one before counting.
TEST_F(ReplySpeechTest, WarmsUpAtMostOnceInThirtySeconds) {
    call("start", EncodableMap{{"mode", "wake"}});
    call("wakeHUD");
    call("wakeHUD");
    advance(29);
    call("wakeHUD");
    ASSERT_TRUE(waitFor([&] { return server.count("/speech/prewarm") >= 1; }));
    ::zivo::testing::pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(server.count("/speech/prewarm"), 1);
    advance(2);
    call("wakeHUD");
    ASSERT_TRUE(waitFor([&] { return server.count("/speech/prewarm") == 2; }));
    EXPECT_EQ(server.seen().back().body, R"({"voice":"buddy_george"})");
}

// Bad input and broken audio: the user's sentence, then the system voice.
TEST_F(ReplySpeechTest, AudioThatCannotPlayGoesToTheSystemVoice) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> after;  // once the reply sounds
        QString sentence;
    };
    // The cases run in order and share the fixture, so settings carry over: the third plays the
    // mp3 answer set by the second and only takes back the refusal. The last two replace the
    // endpoint, so a case that needs the server has to come before them.
    const std::vector<Case> cases = {
        {"no audio device",
         [&] {
             output->refuse = true;
             server.answer("/speech/stream", 200, pcm(), "audio/pcm");
         },
         [] {}, "Could not play ElevenLabs audio Using system voice instead."},
        {"file refused",
         [&] {
             filePlayer.refuse = true;
             server.answer("/speech/stream", 404, "{}");
             server.answer("/speech/reply", 200, "mp3", "audio/mpeg");
         },
         [] {}, "Could not play ElevenLabs audio Using system voice instead."},
        {"file breaks mid-play", [&] { filePlayer.refuse = false; },
         [&] {
             ASSERT_TRUE(waitFor([&] { return filePlayer.sounding; }));
             filePlayer.breakOff();
         },
         "ElevenLabs playback interrupted Using system voice instead."},
        {"backend not running", [&] { voice->setEndpoint("http://127.0.0.1:1"); }, [] {},
         "Could not reach Zivo's backend. Using system voice instead."},
        {"invalid address", [&] { voice->setEndpoint("http://"); }, [] {},
         "Invalid backend address Using system voice instead."},
    };
    for (const Case& c : cases) {
        events.clear();
        // Without this, the wait below would be met by what the previous case said.
        systemVoice.said.clear();
        c.arrange();
        call("speak", EncodableMap{{"text", "Hello"}});
        c.after();
        ASSERT_TRUE(waitFor([&] { return !systemVoice.said.empty(); })) << c.name;
        EXPECT_EQ(lines().filter("voiceError"), QStringList{"voiceError " + c.sentence}) << c.name;
        systemVoice.end();
        EXPECT_FALSE(voice->state().responding) << c.name;
    }
}

// A text of 6001 characters and an id of 65 are turned down. The pumping gives a request time to
// reach the server, so an empty record shows that none was sent.
TEST_F(ReplySpeechTest, RefusedRequestsSpeakNothing) {
    call("speak", QString(6001, QLatin1Char('a')));
    call("speakLive", EncodableMap{{"id", QString(65, QLatin1Char('x'))}});
    ::zivo::testing::pumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(voice->state().responding);
    EXPECT_TRUE(server.seen().empty());
    EXPECT_TRUE(systemVoice.said.empty());
}

}  // namespace
}  // namespace zivo::host

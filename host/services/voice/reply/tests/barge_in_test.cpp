// The user talking over a streamed reply: the voice service with its own
// listening loop (fake microphone with echo cancellation, scripted
// recogniser), the real reply speech over an HTTP client in memory, and an
// output that plays only when the test says so.
#include "channels/voice_payloads.h"
#include "host/services/voice/reply/reply_speech.h"
#include "host/services/voice/tests/listening_fixture.h"
#include "testing/http/fake_http_client.h"
#include "testing/speech/fake_pcm_output.h"
#include "testing/speech/fake_reply_audio.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace zivo::channels::voice {
// Readable failures.
void PrintTo(const BargeIn& b, std::ostream* os) {
    *os << "{text \"" << b.text.toStdString() << "\", stopOnly " << b.stopOnly << '}';
}
}  // namespace zivo::channels::voice

namespace zivo::host {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using BargeIn = ::zivo::channels::voice::BargeIn;

const QString kGreeting = QStringLiteral("Hi! Hope you're having a lovely day.");
constexpr float kQuiet = 0.001f;  // level 0.01
constexpr float kSpeech = 0.02f;  // level 0.2, well over the speech threshold
const QString kTalkStatus = QStringLiteral("Listening · Tell Zivo what to do");

// Built before the fixture, which hands the reply to the voice service.
struct ReplyAudio {
    platform::FakeHttpClient http;
    std::shared_ptr<platform::FakePcmOutput::State> output = std::make_shared<platform::FakePcmOutput::State>();
    std::shared_ptr<platform::FakePcmOutput::State> listeningOutput =
        std::make_shared<platform::FakePcmOutput::State>();
    platform::FakeFilePlayer filePlayer;
    platform::FakeSystemVoice systemVoice;
    ReplySpeech reply{{&http, [this] { return std::make_unique<platform::FakePcmOutput>(output); }, &filePlayer,
                       &systemVoice, [this] { return std::make_unique<platform::FakePcmOutput>(listeningOutput); }}};
};

class BargeInTest : public ::testing::Test, protected ReplyAudio, public testing::ListeningFixture {
protected:
    BargeInTest() : ListeningFixture(true, true, &reply) {
        reply.attach(*voice);
        microphone.canProcess = true;
    }

    // The voice on in talk mode, listening a while in a quiet room.
    void listening() {
        start("talk");
        play(0.5, kQuiet);
    }
    // A streamed reply whose first block starts to sound.
    void replyStarts(const EncodableValue& speak = EncodableMap{{"text", kGreeting}}) {
        const std::size_t before = http.calls.size();
        call("speak", speak);
        if (http.calls.size() == before) return;
        http.last().respond(200, {{"X-Zivo-Sample-Rate", "24000"}});
        http.last().send(QByteArray(4800, '\x10'));
        settle();
        armedAt = now();
    }
    // Quiet until `speechAt` seconds after the reply started (none: no speech
    // at all), one buffer of speech, quiet again until `at`.
    void talkOver(std::optional<double> speechAt, double at) {
        if (speechAt) {
            play(armedAt + *speechAt - now(), kQuiet);
            play(kBufferSeconds, kSpeech);
        }
        play(armedAt + at - now(), kQuiet);
    }
    void say(const QString& text, bool isFinal = false) {
        recognizer.say(text, isFinal);
        advance(0);
    }
    std::vector<BargeIn> bargeIns() {
        std::vector<BargeIn> out;
        for (const Event& e : named(QStringLiteral("bargeIn"))) out.push_back(*BargeIn::fromValue(e.args));
        return out;
    }
    QString lastTranscript() { return *named(QStringLiteral("transcript")).back().args.asString(); }

    double armedAt = 0;
};

TEST_F(BargeInTest, NewWordsOverTheReplyStopItAndBecomeTheNextUtterance) {
    listening();
    replyStarts();
    ASSERT_TRUE(voice->state().bargeArmed);
    ASSERT_TRUE(voice->replySharesEngine());
    EXPECT_EQ(listeningOutput->blocks.size(), 1u);  // through the echo canceller
    EXPECT_TRUE(output->blocks.empty());
    const std::size_t requests = recognizer.requests.size();

    talkOver(0.38, 0.6);
    say(QStringLiteral("lovely day what time is it"));
    ASSERT_EQ(bargeIns().size(), 1u);
    EXPECT_EQ(bargeIns().front(), (BargeIn{QStringLiteral("what time is it"), false}));
    EXPECT_EQ(lastTranscript(), QStringLiteral("what time is it"));
    EXPECT_EQ(voice->state().hud.transcript, QStringLiteral("what time is it"));
    EXPECT_EQ(statuses().back(), kTalkStatus);
    EXPECT_FALSE(voice->state().responding);
    EXPECT_FALSE(voice->state().bargeArmed);
    EXPECT_GE(listeningOutput->stops, 1);  // the reply's sound stopped at once
    EXPECT_EQ(logLines.filter(QStringLiteral("ZivoLatency barge-in: stopped the reply 6")).size(), 1);

    // The same recognition goes on as the utterance, the reply's echo cut away.
    say(QStringLiteral("lovely day what time is it please"));
    EXPECT_EQ(lastTranscript(), QStringLiteral("what time is it please"));
    EXPECT_EQ(recognizer.requests.size(), requests);
    play(2.0, kQuiet);
    EXPECT_EQ(utterances(), QStringList{QStringLiteral("what time is it please")});
}

TEST_F(BargeInTest, AStopWordStopsTheReplyAndListensAfresh) {
    listening();
    replyStarts();
    const std::size_t requests = recognizer.requests.size();
    talkOver(0.5, 0.7);
    say(QStringLiteral("stop"));
    EXPECT_EQ(bargeIns(), (std::vector<BargeIn>{{QString(), true}}));
    const QStringList status = statuses();
    EXPECT_EQ(status.at(status.size() - 2), QStringLiteral("Resuming listening…"));
    EXPECT_EQ(status.back(), kTalkStatus);
    EXPECT_EQ(recognizer.requests.size(), requests + 1);  // a normal recognition
    EXPECT_TRUE(recognizer.requests[requests - 1]->cancelled);
    EXPECT_FALSE(voice->state().bargeArmed);
    EXPECT_TRUE(named(QStringLiteral("transcript")).empty());
    EXPECT_TRUE(logLines.last().endsWith(QStringLiteral(" (stop)")));
    // Nothing of the stopped reply resumes later.
    play(1.0, kQuiet);
    EXPECT_TRUE(utterances().isEmpty());
    EXPECT_FALSE(voice->state().responding);
}

// What counts as the user: one transcript over the reply, with the time it
// came after the reply began to sound and when the level last heard speech.
TEST_F(BargeInTest, OnlyNewSpeechHeardLatelyCountsAfterTheFirstMoment) {
    const struct {
        const char* name;
        const char* transcript;
        std::optional<double> speechAt;
        double at;
        std::optional<BargeIn> expected;
    } cases[] = {
        {"the reply's own words", "hope you're having a lovely day", 0.5, 0.6, std::nullopt},
        {"within the first 0.4 s", "what time is it", 0.1, 0.3, std::nullopt},
        {"speech over 0.8 s ago", "what time is it", 0.5, 1.4, std::nullopt},
        {"no speech heard at all", "what time is it", std::nullopt, 1.0, std::nullopt},
        {"a stop word", "stop", 0.5, 0.6, BargeIn{QString(), true}},
        {"two new words", "stop now", 0.5, 0.6, BargeIn{QStringLiteral("stop now"), false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        voice->stopAwaitingReply();
        voice->stopAudio();
        listening();
        replyStarts();
        ASSERT_TRUE(voice->state().bargeArmed);
        talkOver(c.speechAt, c.at);
        say(QString::fromLatin1(c.transcript));
        if (!c.expected) {
            EXPECT_TRUE(bargeIns().empty());
            EXPECT_TRUE(voice->state().responding);
            EXPECT_TRUE(voice->state().bargeArmed);
        } else {
            EXPECT_EQ(bargeIns(), std::vector{*c.expected});
            EXPECT_FALSE(voice->state().responding);
        }
        call("stopSpeaking");
    }
}

TEST_F(BargeInTest, AFinalResultOfEchoArmsAFreshRecognition) {
    listening();
    replyStarts();
    const std::size_t requests = recognizer.requests.size();
    talkOver(0.5, 0.9);
    say(QStringLiteral("a lovely day"), true);
    EXPECT_EQ(recognizer.requests.size(), requests + 1);
    EXPECT_TRUE(voice->state().bargeArmed);
    // The first moment of the new recognition counts for nothing again.
    talkOver(1.0, 1.1);
    say(QStringLiteral("what time is it"));
    EXPECT_TRUE(bargeIns().empty());
    play(0.4, kQuiet);
    say(QStringLiteral("what time is it"));
    EXPECT_EQ(bargeIns().size(), 1u);
}

TEST_F(BargeInTest, ARecognitionErrorLeavesTheRestOfTheReplyUninterrupted) {
    listening();
    replyStarts();
    const int generation = voice->state().generation;
    recognizer.fail(QStringLiteral("the recogniser gave up"));
    advance(0);
    EXPECT_FALSE(voice->state().bargeArmed);
    EXPECT_GT(voice->state().generation, generation);
    talkOver(0.5, 0.6);
    say(QStringLiteral("stop"));
    EXPECT_TRUE(bargeIns().empty());
    EXPECT_TRUE(voice->state().responding);
    // The reply plays to its end and listening resumes.
    http.last().finish();
    listeningOutput->hearNext();
    advance(0.2);
    EXPECT_FALSE(voice->state().responding);
    EXPECT_TRUE(statuses().contains(QStringLiteral("Resuming listening…")));
    EXPECT_EQ(statuses().back(), kTalkStatus);
}

// Replies that nothing interrupts: each plays to its end whatever is said.
TEST_F(BargeInTest, RepliesWithoutEchoCancellationOrStreamAreNeverInterrupted) {
    using Step = std::function<void(BargeInTest&)>;
    const Step nothing = [](BargeInTest&) {};
    const struct {
        const char* name;
        Step beforeListening;
        Step afterListening;
        EncodableMap speak;
    } cases[] = {
        {"no echo canceller", [](BargeInTest& t) { t.microphone.canProcess = false; }, nothing, {{"text", kGreeting}}},
        {"barge-in switched off",
         [](BargeInTest& t) {
             t.call("setLive", EncodableMap{{"bargeIn", false}});
         },
         nothing,
         {{"text", kGreeting}}},
        {"the system voice", nothing, nothing, {{"text", kGreeting}, {"localOnly", true}}},
        {"a whole file in a buddy voice", nothing, nothing, {{"text", kGreeting}, {"voice", "buddy_george"}}},
        {"held by the app", nothing, [](BargeInTest& t) { t.call("hold", true); }, {{"text", kGreeting}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        voice->stopAudio();
        voice->setHeld(false);
        voice->stopAwaitingReply();
        voice->setBargeInEnabled(true);
        microphone.canProcess = true;
        microphone.processing = false;
        c.beforeListening(*this);
        listening();
        c.afterListening(*this);
        const std::size_t requests = recognizer.requests.size();
        replyStarts(c.speak);
        voice->armBargeIn();  // as if a stream had started to sound
        EXPECT_TRUE(voice->state().responding);
        EXPECT_FALSE(voice->state().bargeArmed);
        EXPECT_EQ(recognizer.requests.size(), requests);
        talkOver(0.5, 0.6);
        say(QStringLiteral("stop"));
        EXPECT_TRUE(bargeIns().empty());
        EXPECT_TRUE(voice->state().responding);
        call("stopSpeaking");
    }
}

TEST_F(BargeInTest, AMicrophoneChangeEndsAReplyThroughTheEchoCanceller) {
    listening();
    replyStarts();
    ASSERT_TRUE(voice->replySharesEngine());
    microphone.changeConfiguration();
    settle();
    EXPECT_FALSE(voice->state().responding);
    EXPECT_FALSE(voice->state().bargeArmed);
    EXPECT_GE(listeningOutput->stops, 1);
    EXPECT_TRUE(statuses().contains(QStringLiteral("Resuming listening…")));
    advance(0.2);
    EXPECT_EQ(statuses().back(), kTalkStatus);
    EXPECT_TRUE(microphone.running());
}

TEST_F(BargeInTest, SwitchingBargeInOffRestartsAnIdleLoopWithoutEchoCancellation) {
    listening();
    ASSERT_TRUE(voice->state().voiceProcessing);
    const std::size_t requests = recognizer.requests.size();
    microphone.journal.clear();
    app.invokeMethod(QStringLiteral("setLive"), EncodableMap{{"bargeIn", false}}, [](const engine::MethodResponse& r) {
        EXPECT_EQ(r.value(), EncodableValue(EncodableMap{{"bargeIn", false}, {"echoCancellation", false}}));
    });
    settle();
    EXPECT_FALSE(voice->state().voiceProcessing);
    EXPECT_FALSE(microphone.processing);
    EXPECT_EQ(microphone.journal, (QStringList{"stop", "untap", "tap", "start"}));
    EXPECT_EQ(recognizer.requests.size(), requests + 1);
    // Its replies play on an output of their own.
    replyStarts();
    EXPECT_FALSE(voice->state().bargeArmed);
    EXPECT_EQ(output->blocks.size(), 1u);
    EXPECT_TRUE(listeningOutput->blocks.empty());
}

}  // namespace
}  // namespace zivo::host

/*
 * Drives a text-to-speech handle over a fake player and checks which events it reports and in what
 * order. The fixture turns each handler call into a string in `events`, so one list comparison
 * covers both. A test speaks, waits for the synthesised audio to reach the player, then moves
 * playback on by hand through `played` and `done`.
 */
#include "platform/speech/espeak_text_to_speech.h"

#include "testing/qt/qt_test_support.h"
#include "testing/speech/fake_pcm_player.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zivo::platform {
namespace {

using namespace std::chrono_literals;
using zivo::testing::waitUntil;

// A handle whose player the test drives, and the events it reported.
class EspeakTextToSpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        zivo::testing::ensureQtApp();
        tts.setHandlers({
            .started = [this] { events << QStringLiteral("started"); },
            .progress =
                [this](int start, int end, const QString& word) {
                    // The end is exclusive: `there` in `Hello there friend` is written
                    // `there@6-11`.
                    events << QStringLiteral("%1@%2-%3").arg(word).arg(start).arg(end);
                },
            .finished = [this] { events << QStringLiteral("finished"); },
            .cancelled = [this] { events << QStringLiteral("cancelled"); },
            .failed = [this](const QString& error) { events << QStringLiteral("failed: ") + error; },
        });
    }

    std::shared_ptr<FakePcmPlayer::State> player = std::make_shared<FakePcmPlayer::State>();
    // Members are built in order, so the shared state has to be declared above the handle that
    // takes it.
    EspeakTextToSpeech tts{std::make_unique<FakePcmPlayer>(player)};
    QStringList events;
};

TEST_F(EspeakTextToSpeechTest, ReportsEachWordAsItIsHeardThenTheEnd) {
    tts.speak(QStringLiteral("Hello there friend"));
    ASSERT_TRUE(waitUntil([&] { return player->plays == 1; }));
    EXPECT_EQ(events, QStringList{"started"});
    EXPECT_EQ(player->sampleRate, 22050);
    // At 0 ms only the first word has begun, so a single progress event is due.
    player->played(0ms);
    EXPECT_EQ(events, (QStringList{"started", "Hello@0-5"}));
    player->done(std::nullopt);  // the rest was heard
    // Words not yet reported when the audio ends must still come, in text order and before
    // `finished`.
    EXPECT_EQ(events, (QStringList{"started", "Hello@0-5", "there@6-11", "friend@12-18", "finished"}));
}

TEST_F(EspeakTextToSpeechTest, StoppingCancelsAndSilencesTheRest) {
    tts.speak(QStringLiteral("Hello there friend"));
    ASSERT_TRUE(waitUntil([&] { return player->plays == 1; }));
    tts.stop();
    // Checked without pumping the event loop: `stop` reports the cancel before it returns.
    EXPECT_EQ(events, (QStringList{"started", "cancelled"}));
    EXPECT_FALSE(player->done);  // the player was stopped
}

TEST_F(EspeakTextToSpeechTest, StopBeforeTheSynthesisArrivesDropsIt) {
    tts.speak(QStringLiteral("Hello"));
    tts.stop();
    zivo::testing::pumpFor(200ms);
    EXPECT_EQ(player->plays, 0);
    // There is no `started` either, since that event waits for the audio, but the stop is still
    // reported.
    EXPECT_EQ(events, QStringList{"cancelled"});
}

TEST_F(EspeakTextToSpeechTest, APlayerFailureIsReported) {
    tts.speak(QStringLiteral("Hello"));
    ASSERT_TRUE(waitUntil([&] { return player->plays == 1; }));
    // An error passed to `done` ends the line as failed instead of finished, with the player's own
    // text carried through.
    player->done(QStringLiteral("no audio output"));
    EXPECT_EQ(events, (QStringList{"started", "failed: no audio output"}));
}

TEST_F(EspeakTextToSpeechTest, ChoosesVoicesByNameAndRefusesUnknownOnes) {
    const QVariantList voices = tts.voices();
    // An empty list has no first voice to read below.
    ASSERT_FALSE(voices.isEmpty());
    const QVariantMap first = voices.first().toMap();
    EXPECT_TRUE(first.value("name").canConvert<QString>());
    EXPECT_TRUE(first.contains("locale"));
    // The name alone is enough to choose a voice; no identifier is given here.
    EXPECT_NO_THROW(tts.setVoice({{"name", QStringLiteral("English (Great Britain)")}}));
    EXPECT_THROW(tts.setVoice({{"name", QStringLiteral("Nobody")}}), std::runtime_error);
}

}  // namespace
}  // namespace zivo::platform

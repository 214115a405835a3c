/*
 * Tests BuddyVoice on a fake speech engine and on a mouth that records its calls. The fixture
 * gives the engine to the voice but keeps a raw pointer to it, through which the tests set the
 * voice list and failures, read what was applied and fire the engine's speech events. Lines are
 * started without waiting, so a test can look at them both before and after the engine reports
 * their end.
 */
#include "app/voice/buddy_voice.h"

#include "app/voice/tts_speaker.h"
#include "testing/qt/qt_test_support.h"
#include "testing/speech/fake_text_to_speech.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace zivo::voice {
namespace {

using platform::FakeTextToSpeech;

class RecordingMouth final : public SpeechMouth {
public:
    void stop() override { calls << QStringLiteral("stop"); }
    void syncToChar(int offset) override { calls << QStringLiteral("sync %1").arg(offset); }
    QStringList calls;
};

QVariantMap entry(const QString& name, const QString& locale, const QString& gender = {}) {
    QVariantMap out{{"name", name}, {"locale", locale}, {"identifier", "id/" + name}};
    // The key is left out for an empty gender, so in the fixture's list only Junior states one.
    if (!gender.isEmpty()) out.insert("gender", gender);
    return out;
}

class BuddyVoiceTest : public ::testing::Test {
protected:
    BuddyVoiceTest() {
        auto owned = std::make_unique<FakeTextToSpeech>();
        // Taken before the move below, which leaves `owned` empty.
        engine = owned.get();
        engine->voiceList = {entry("Samantha", "en-US"), entry("Daniel", "en-GB"), entry("Junior", "en-US", "male"),
                             entry("Thomas", "fr-FR")};
        voice = std::make_unique<BuddyVoice>(std::move(owned), mouth);
    }

    static BuddySettings settings(BuddyCharacter character, std::optional<QString> voiceId = {}) {
        BuddySettings::Fields fields;
        fields.character = character;
        fields.voiceId = voiceId;
        fields.voicePitch = 1.2;
        fields.voiceRate = 0.4;
        fields.volume = 0.8;
        return BuddySettings(fields);
    }

    FakeTextToSpeech* engine = nullptr;
    // Declared before `voice`, which gets a reference to it, and so destroyed after it.
    RecordingMouth mouth;
    std::unique_ptr<BuddyVoice> voice;
};

TEST_F(BuddyVoiceTest, AppliesPitchRateVolumeAndTheBestKidVoice) {
    voice->apply(settings(BuddyCharacter::boy));
    EXPECT_EQ(engine->pitch, 1.2);
    EXPECT_EQ(engine->rate, 0.4);
    EXPECT_EQ(engine->volume, 0.8);
    EXPECT_EQ(engine->language, "en-US");
    EXPECT_EQ(engine->voice,
              (QMap<QString, QString>{{"name", "Junior"}, {"locale", "en-US"}, {"identifier", "id/Junior"}}));

    voice->apply(settings(BuddyCharacter::girl));
    // Junior's 100 points for a child-like name do not help here: the gender filter drops that
    // voice before the scores are compared.
    EXPECT_EQ(engine->voice->value("name"), "Samantha");
}

TEST_F(BuddyVoiceTest, TheChosenVoiceByNameWinsTheLastOfItsNamesakes) {
    // This namesake is last in the engine's order but first by locale, so taking the last one
    // without sorting would give en-AU.
    engine->voiceList.append(entry("Daniel", "en-AU"));
    voice->apply(settings(BuddyCharacter::girl, "Daniel"));
    EXPECT_EQ(engine->language, "en-GB");  // sorted by locale: en-AU, then en-GB last
    // A name no voice has falls back to the kid ranking.
    voice->apply(settings(BuddyCharacter::boy, "Nobody"));
    EXPECT_EQ(engine->voice->value("name"), "Junior");
}

TEST_F(BuddyVoiceTest, ListsVoicesOnceSortedByLocaleThenName) {
    QStringList seen;
    for (const auto& v : voice->listVoices()) seen << v.locale + " " + v.name;
    EXPECT_EQ(seen, (QStringList{"en-GB Daniel", "en-US Junior", "en-US Samantha", "fr-FR Thomas"}));
    // With the engine's list emptied, the second call can only answer from the voices kept from
    // the first.
    engine->voiceList.clear();
    EXPECT_EQ(voice->listVoices().size(), 4);
    EXPECT_EQ(engine->voiceReads, 1);
}

TEST_F(BuddyVoiceTest, AMalformedEntryCostsOnlyItself) {
    QVariantMap bad = entry("Zoe", "en-US");
    // A number stands where the quality's text belongs, and the entry appended below is not even a
    // map. Six entries go in and the four good ones come out, those after the bad one included.
    bad.insert("quality", 7);
    engine->voiceList.insert(1, bad);
    engine->voiceList.append(QStringLiteral("not a voice"));
    EXPECT_EQ(voice->listVoices().size(), 4);
}

TEST_F(BuddyVoiceTest, WithoutVoicesOnlyPitchRateAndVolumeAreSet) {
    engine->failVoices = true;
    zivo::testing::LogCapture log;
    voice->apply(settings(BuddyCharacter::boy));
    EXPECT_EQ(engine->pitch, 1.2);
    EXPECT_EQ(engine->volume, 0.8);
    // The voice and the language stay unset rather than getting some default.
    EXPECT_FALSE(engine->voice);
    EXPECT_FALSE(engine->language);
    EXPECT_EQ(log.countStartingWith("BuddyVoice.listVoices failed: voices unavailable"), 1);
}

TEST_F(BuddyVoiceTest, ARefusedVoiceIsLoggedAndSwallowed) {
    engine->refuseVoice = true;
    zivo::testing::LogCapture log;
    TtsSpeaker speaker(*voice);
    speaker.init(settings(BuddyCharacter::boy));
    // The refused voice does not cost the pitch, and init returns without throwing.
    EXPECT_EQ(engine->pitch, 1.2);
    EXPECT_EQ(log.lines(), std::vector<QString>{"BuddyVoice.apply failed: voice refused"});
}

TEST_F(BuddyVoiceTest, SpeechDrivesSpeakingAndTheMouth) {
    TtsSpeaker speaker(*voice);
    speaker.init(settings(BuddyCharacter::boy));
    auto& events = engine->handlers;
    events.started();
    EXPECT_TRUE(voice->speaking().value());
    // The arguments are the word's start, its end and the word. Only the start reaches the mouth:
    // "there" begins at 6 in "Hello there", hence "sync 6".
    events.progress(0, 5, "Hello");
    events.progress(6, 11, "there");
    events.finished();
    EXPECT_FALSE(voice->speaking().value());
    EXPECT_EQ(mouth.calls, (QStringList{"sync 0", "sync 6", "stop"}));

    // The failure handler takes a reason, so it is wrapped to fit the same signature as the cancel
    // handler.
    for (const auto& end : std::vector<std::function<void()>>{events.cancelled, [&] { events.failed("x"); }}) {
        events.started();
        end();
        EXPECT_FALSE(voice->speaking().value());
        EXPECT_EQ(mouth.calls.back(), "stop");
    }
}

// Runs `say` without waiting; the flag turns true when it ends, and the
// failure's text is kept.
struct SayRun {
    bool ended = false;
    std::optional<QString> failure;
};

// `voice` and `run` are references used across the wait, so both must outlive the line. The text
// is taken by value and needs no such care.
QCoro::Task<void> sayInto(BuddyVoice& voice, QString text, SayRun& run) {
    try {
        co_await voice.say(std::move(text));
    } catch (const std::exception& error) {
        run.failure = QString::fromUtf8(error.what());
    }
    run.ended = true;
}

TEST_F(BuddyVoiceTest, ALineEndsWhenTheEngineReportsItsEndAndFailsWithItsReason) {
    voice->init(settings(BuddyCharacter::girl));
    SayRun first;
    // A QCoro task starts at once and goes on after its Task object is dropped, so say has already
    // reached the engine when this returns.
    sayInto(*voice, QStringLiteral("Time to water the plants"), first);
    EXPECT_EQ(engine->spoken, QStringList{"Time to water the plants"});
    EXPECT_FALSE(first.ended);
    engine->handlers.finished();
    // The handler resumes the waiting coroutine directly; no event loop has to turn in between.
    EXPECT_TRUE(first.ended);
    EXPECT_FALSE(first.failure);

    SayRun second;
    sayInto(*voice, QStringLiteral("Again"), second);
    engine->handlers.failed(QStringLiteral("no audio device"));
    EXPECT_TRUE(second.ended);
    EXPECT_EQ(second.failure, QStringLiteral("no audio device"));
}

TEST_F(BuddyVoiceTest, TheLateEndOfACutOffLineDoesNotEndTheNextOne) {
    voice->init(settings(BuddyCharacter::girl));
    SayRun first;
    SayRun second;
    sayInto(*voice, QStringLiteral("One"), first);
    sayInto(*voice, QStringLiteral("Two"), second);
    // The second say ends the first line by itself, before the engine has reported anything.
    EXPECT_TRUE(first.ended);      // cut off
    engine->handlers.cancelled();  // the engine reports the cut-off line
    EXPECT_FALSE(second.ended);
    engine->handlers.finished();
    EXPECT_TRUE(second.ended);
}

}  // namespace
}  // namespace zivo::voice

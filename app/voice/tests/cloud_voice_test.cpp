/*
 * Drives the cloud voice, its speaker, the microphone gate and the held dictation against a fake
 * host, then checks the voice catalogue and the fetched list. App and host talk over the two ends
 * of one messenger, and the host's handler and the gate's callback write to one log, `calls`, so
 * tests can check the order of holds and spoken lines. A line runs until an end event, a newer
 * line, a stop, a refusal or its timeout ends it; the tests bring these about by hand. The last
 * two tests use real local connections instead.
 */
#include "app/voice/buddy_voice_gate.h"
#include "app/voice/buddy_voice_list.h"
#include "app/voice/held_dictation.h"
#include "app/voice/zivo_buddy_speaker.h"
#include "app/voice/zivo_cloud_voice.h"
#include "engine/binary_messenger.h"
#include "testing/backend/backend_process.h"
#include "testing/qt/fake_timer_source.h"
#include "testing/qt/qt_test_support.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zivo::voice {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// The mouth's stopwatch, still.
class StillStopwatch final : public buddy::MouthStopwatch {
public:
    // Time is fixed at zero, so the mouth reads the same time however slowly the test runs.
    std::chrono::microseconds elapsed() override { return 0us; }
};

// Carries over text, flags and maps, going down into nested maps; any other value shows up as null
// in the log. Map keys must be text, since the pointer asString gives for them is dereferenced.
Json jsonOf(const engine::EncodableValue& value) {
    if (const QString* text = value.asString()) return json::fromQString(*text);
    if (const auto flag = value.asBool()) return *flag;
    if (const auto* map = value.asMap()) {
        Json out = Json::object();
        for (std::size_t i = 0; i < map->size(); ++i) {
            out[map->keyAt(i).asString()->toStdString()] = jsonOf(map->valueAt(i));
        }
        return out;
    }
    return nullptr;
}

BuddySettings girlWithVoice(std::optional<QString> voiceId, bool voiceOn = true) {
    BuddySettings::Fields fields;
    // With no voice id these settings lead to the girl's own cloud voice, which the tests expect
    // to be buddy_alice.
    fields.character = BuddyCharacter::girl;
    fields.name = QStringLiteral("Pip");
    fields.voiceId = std::move(voiceId);
    fields.voiceOn = voiceOn;
    return BuddySettings(fields);
}

// The cloud voice and its speaker on a fake host: the host records `speak`
// and `stopSpeaking` and answers as the test says.
class CloudVoiceTest : public ::testing::Test {
protected:
    enum class Answer { Null, NotImplemented, Error };

    CloudVoiceTest() {
        zivo::testing::ensureQtApp();
        hostChannel.setMethodCallHandler(
            [this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
                const Json arguments = jsonOf(call.arguments);
                // A call without arguments is logged by its name alone, as "stopSpeaking". The
                // others are compared as whole strings, so the tests pin the order of the
                // arguments as well as their values.
                calls.push_back(call.method.toStdString() + (arguments.is_null() ? "" : " " + arguments.dump()));
                if (answer == Answer::NotImplemented) {
                    result->notImplemented();
                } else if (answer == Answer::Error) {
                    result->error(QStringLiteral("error"), QStringLiteral("busy"));
                } else {
                    result->success();
                }
            });
        gate.setHoldCallback([this](bool hold) -> QCoro::Task<void> {
            calls.push_back(hold ? "hold true" : "hold false");
            co_return;
        });
    }

    // Starts a line; it runs until something ends it.
    std::shared_ptr<bool> start(QCoro::Task<void> task) {
        // Shared with the coroutine below, because a line may end after the test has dropped the
        // flag.
        auto done = std::make_shared<bool>(false);
        // This lambda is a coroutine, so it takes the task and the flag as parameters, which are
        // kept in its frame. Captures would be gone with the temporary lambda at the end of the
        // statement.
        [](QCoro::Task<void> inner, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
            co_await inner;
            *flag = true;
        }(std::move(task), done);
        // Lets events already queued run, so that a test can look at `calls` and the flag straight
        // away.
        zivo::testing::drainEvents();
        return done;
    }

    // Members are built in this order: the messenger, timers and mouth must exist before the cloud
    // voice that is given them, and the cloud voice and gate before the speaker.
    engine::BinaryMessenger messenger;
    engine::MethodChannel hostChannel{messenger.hostEnd(), QStringLiteral("zivo/voice")};
    platform::FakeTimerSource timers;
    buddy::BuddyMouth mouth{std::make_unique<StillStopwatch>(), timers};
    QList<CloudVoice> backendVoices;
    ZivoCloudVoice cloud{messenger.appEnd(), mouth, timers,
                         [this]() -> QCoro::Task<QList<CloudVoice>> {
                             // An empty list stands for a backend that is down, which is what a
                             // test gets unless it fills the list.
                             if (backendVoices.isEmpty()) throw std::runtime_error("down");
                             co_return backendVoices;
                         },
                         girlWithVoice(std::nullopt)};
    BuddyVoiceGate gate;
    ZivoBuddySpeaker speaker{cloud, gate};
    Calls calls;
    Answer answer = Answer::Null;
};

TEST_F(CloudVoiceTest, ALineIsSpokenUntilTheHostReportsItsEnd) {
    auto done = start(speaker.say(QStringLiteral("Time to call mum")));
    // The microphone is held before the host is told to speak. The settings name no voice, so
    // voice and gender come from the character.
    EXPECT_EQ(calls,
              (Calls{"hold true",
                     R"(speak {"text":"Time to call mum","voice":"buddy_alice","private":false,"gender":"female"})"}));
    EXPECT_FALSE(*done);
    EXPECT_TRUE(cloud.speaking());

    cloud.onBuddySpeech(Json{{"state", "start"}, {"text", "Time to call mum"}});
    EXPECT_TRUE(mouth.timeline().has_value());
    // The end event carries no text, yet it ends the current line, clears the mouth and lets the
    // gate go.
    cloud.onBuddySpeech(Json{{"state", "end"}});
    zivo::testing::drainEvents();
    EXPECT_TRUE(*done);
    EXPECT_FALSE(mouth.timeline().has_value());
    EXPECT_FALSE(cloud.speaking());
    EXPECT_EQ(calls.back(), "hold false");
}

TEST_F(CloudVoiceTest, ALineTimesOutAfterATenthOfItsLengthAndTwelveSeconds) {
    // Fifty characters give 50 / 10 = 5 s, and with the fixed 12 s the limit is 17 s: still
    // running at 16.999 s, over one millisecond later.
    const QString fifty(50, u'a');
    auto done = start(cloud.say(fifty));
    timers.advance(16999ms);
    zivo::testing::drainEvents();
    EXPECT_FALSE(*done);
    timers.advance(1ms);
    zivo::testing::drainEvents();
    EXPECT_TRUE(*done);

    // Nine characters add nothing, since the tenth is cut to whole seconds: 9 / 10 = 0, so the
    // limit is 12 s and not 12.9 s.
    done = start(cloud.say(QStringLiteral("Nine char")));
    timers.advance(12s);
    zivo::testing::drainEvents();
    EXPECT_TRUE(*done);
}

TEST_F(CloudVoiceTest, ANewerLineOrStopEndsTheOneBefore) {
    auto first = start(cloud.say(QStringLiteral("first")));
    auto second = start(cloud.say(QStringLiteral("second")));
    // The newer line ended this one; the host has reported nothing.
    EXPECT_TRUE(*first);
    EXPECT_FALSE(*second);
    calls.clear();
    // The host never reported a start here, so the mouth is set going by hand to show that stop
    // clears it too.
    mouth.start(buddy::LipSyncTimeline::approximate(u"second"));
    zivo::testing::runTask(cloud.stop());
    EXPECT_TRUE(*second);
    EXPECT_FALSE(mouth.timeline().has_value());
    EXPECT_EQ(calls, Calls{"stopSpeaking"});
}

TEST_F(CloudVoiceTest, MuteAndTheVoiceSwitchSilenceAllButThePreviews) {
    // Mute stops a line before anything happens: not even a hold is logged. The preview below goes
    // through all the same.
    gate.setMuted(true);
    zivo::testing::runTask(speaker.say(QStringLiteral("Hello")));
    EXPECT_TRUE(calls.empty());
    auto preview = start(speaker.preview());
    EXPECT_EQ(
        calls,
        (Calls{
            "hold true",
            R"(speak {"text":"Hiya! I'm Pip. I'll remind you, promise!","voice":"buddy_alice","private":false,"gender":"female"})"}));
    cloud.onBuddySpeech(Json{{"state", "end"}});
    zivo::testing::drainEvents();
    EXPECT_TRUE(*preview);

    gate.setMuted(false);
    calls.clear();
    // The voice switch acts later than mute does: the speaker has already taken the hold when the
    // line is dropped, so a hold and its release are logged without a `speak`.
    cloud.apply(girlWithVoice(QStringLiteral("buddy_george"), false));
    zivo::testing::runTask(speaker.say(QStringLiteral("Hello")));
    EXPECT_EQ(calls, (Calls{"hold true", "hold false"}));  // held, but nothing said
    calls.clear();
    // Said on the cloud voice directly, so no hold is logged. The gender is that of buddy_george,
    // although the character is a girl.
    auto forced = start(cloud.say(QStringLiteral("Hello"), true));
    EXPECT_EQ(calls, Calls{R"(speak {"text":"Hello","voice":"buddy_george","private":false,"gender":"male"})"});
    cloud.onBuddySpeech(Json{{"state", "end"}});
    zivo::testing::drainEvents();

    // Another voice previews in its own gender; without an id in the
    // character's default voice.
    calls.clear();
    TtsVoice other;
    other.name = QStringLiteral("Daniel");
    other.identifier = QStringLiteral("buddy_daniel");
    // Given in capitals, the gender still goes out as "male".
    other.gender = QStringLiteral("MALE");
    start(cloud.previewVoice(other));
    TtsVoice unnamed;
    unnamed.name = QStringLiteral("Someone");
    // This preview cuts off the one before, which was still waiting for its end event.
    start(cloud.previewVoice(unnamed));
    EXPECT_EQ(
        calls,
        (Calls{
            R"(speak {"text":"Hiya! I'm Daniel. Want me to be your buddy's voice?","voice":"buddy_daniel","private":false,"gender":"male"})",
            R"(speak {"text":"Hiya! I'm Someone. Want me to be your buddy's voice?","voice":"buddy_alice","private":false,"gender":"female"})"}));
    // The last line ends, so nothing is left waiting when the voice goes.
    cloud.onBuddySpeech(Json{{"state", "end"}});
    zivo::testing::drainEvents();
}

TEST_F(CloudVoiceTest, AHostWithoutSpeechOrWithAnErrorEndsTheLineAtOnce) {
    for (Answer refusal : {Answer::NotImplemented, Answer::Error}) {
        answer = refusal;
        auto done = start(speaker.say(QStringLiteral("Hello")));
        // No timer has been advanced, so the refusal itself ended the line, and the hold went with
        // it.
        EXPECT_TRUE(*done);
        EXPECT_FALSE(cloud.speaking());
        EXPECT_EQ(gate.holds(), 0);
    }
    // With no handler at all on the host's side, a line still ends at once and stop still returns.
    hostChannel.setMethodCallHandler(nullptr);
    EXPECT_TRUE(*start(cloud.say(QStringLiteral("Hello"))));
    zivo::testing::runTask(cloud.stop());
}

TEST_F(CloudVoiceTest, OnlyTheFirstHoldAndTheLastReleaseReachTheHost) {
    zivo::testing::runTask(gate.hold(true));
    zivo::testing::runTask(gate.hold(true));
    zivo::testing::runTask(gate.hold(false));
    // Two holds and one release leave a count of 1, so the host has not been told to let go yet.
    EXPECT_EQ(calls, Calls{"hold true"});
    zivo::testing::runTask(gate.hold(false));
    // A release without a hold changes nothing: the count stays at 0 and the host is not told
    // again.
    zivo::testing::runTask(gate.hold(false));
    EXPECT_EQ(calls, (Calls{"hold true", "hold false"}));
    EXPECT_EQ(gate.holds(), 0);

    // A failing callback is logged; the holder goes on.
    gate.setHoldCallback([](bool) -> QCoro::Task<void> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine, so
        // the exception lands in the returned task instead of leaving the call itself.
        throw std::runtime_error("host gone");
        co_return;
    });
    zivo::testing::runTask(gate.hold(true));
    // The hold counts although the host could not be told.
    EXPECT_EQ(gate.holds(), 1);
}

// A dictation that answers or fails as told.
class ScriptedDictation final : public Dictation {
public:
    QCoro::Task<std::optional<QString>> listen() override {
        // Thrown inside a coroutine, this reaches the caller when the task is awaited, as a real
        // failure of a run would.
        if (fail) throw std::runtime_error("no microphone");
        co_return QStringLiteral("call mum");
    }
    Broadcast<QString>& partials() override { return partials_; }
    QCoro::Task<void> stop() override { co_return; }
    QCoro::Task<void> cancel() override { co_return; }
    std::optional<QString> lastError() const override { return QStringLiteral("no microphone"); }
    bool fail = false;

private:
    Broadcast<QString> partials_;
};

TEST_F(CloudVoiceTest, DictationHoldsTheMicrophoneAndReleasesItOnFailure) {
    ScriptedDictation system;
    HeldDictation held(system, gate);
    EXPECT_EQ(zivo::testing::runTask(held.listen()), QStringLiteral("call mum"));
    EXPECT_EQ(calls, (Calls{"hold true", "hold false"}));
    system.fail = true;
    // The failure still reaches the caller, but only after the gate has been released.
    EXPECT_THROW(zivo::testing::runTask(held.listen()), std::runtime_error);
    EXPECT_EQ(gate.holds(), 0);
    EXPECT_EQ(held.lastError(), QStringLiteral("no microphone"));
}

TEST_F(CloudVoiceTest, TheVoiceListComesOnceFromTheBackendElseTheBuiltInFive) {
    const auto ids = [](const QList<TtsVoice>& voices) {
        QStringList out;
        for (const TtsVoice& voice : voices) out.append(voice.identifier.value_or(QString()));
        return out;
    };
    // No backend voices are set, so the fetch throws and the built-in list takes its place.
    const QList<TtsVoice> fallback = zivo::testing::runTask(cloud.listVoices());
    EXPECT_EQ(ids(fallback),
              (QStringList{"buddy_george", "buddy_daniel", "buddy_lily", "buddy_alice", "buddy_charlie"}));
    EXPECT_EQ(fallback[4].locale, "en");
    EXPECT_EQ(fallback[4].detail, QStringLiteral("Australian · Young, energetic (not British)"));
    EXPECT_TRUE(fallback[0].cloud);
    // Kept for the life of the voice: the backend is not asked again.
    backendVoices = {{"buddy_x", "X", "British", "", std::nullopt, std::nullopt}};
    // The fallback is kept as well: the backend could now answer with buddy_x, yet the built-in
    // voices come back.
    EXPECT_EQ(ids(zivo::testing::runTask(cloud.listVoices())), ids(fallback));
}

TEST(CloudVoiceCatalogue, VoicesGendersAndNames) {
    const Json answer = Json::parse(R"({"default": "buddy_daniel", "voices": [
        {"id": "buddy_george", "name": "George", "accent": "British", "description": "Warm", "gender": "male", "age": 3},
        {"id": 7, "name": "Skipped"},
        "skipped",
        {"id": "buddy_daniel", "name": "Daniel", "accent": "British", "description": "Steady", "gender": "male"}]})");
    const QList<CloudVoice> voices = cloudVoicesFromAnswer(answer);
    // Of the four entries, the one with a number as its id and the bare string are dropped.
    ASSERT_EQ(voices.size(), 2);
    EXPECT_EQ(voices[0].id, "buddy_daniel");
    // This is George, moved back by the default; his age is a number, not text, so it counts as
    // missing.
    EXPECT_EQ(voices[1].age, std::nullopt);
    EXPECT_TRUE(cloudVoicesFromAnswer(Json{{"voices", "none"}}).isEmpty());

    EXPECT_EQ(cloudVoiceGender(QStringLiteral("buddy_lily"), {}), QStringLiteral("female"));
    BuddySettings::Fields boy;
    boy.character = BuddyCharacter::boy;
    boy.voiceId = QStringLiteral("buddy_lily");
    EXPECT_EQ(sharedVoice(BuddySettings(boy)).gender, "female");
    boy.voiceId = QStringLiteral("buddy_newcomer");
    // The prefix makes this a cloud voice, but the built-in list does not know it, so the gender
    // is the character's and the name below is the general one.
    EXPECT_EQ(sharedVoice(BuddySettings(boy)).gender, "male");
    EXPECT_EQ(sharedVoiceName(BuddySettings(boy)), QStringLiteral("your buddy’s voice"));
    boy.voiceId = QStringLiteral("Samantha");  // a system voice: the character's cloud voice
    EXPECT_EQ(sharedVoice(BuddySettings(boy)).voiceId, "buddy_george");
    EXPECT_EQ(sharedVoiceName(BuddySettings(boy)), "George");
}

TEST(BuddyVoiceList, FromTheRealBackendWithItsDefaultFirst) {
    zivo::testing::ensureQtApp();
    zivo::testing::BackendProcess backend;
    const QString endpoint = QStringLiteral("http://127.0.0.1:%1").arg(backend.port());
    const QList<CloudVoice> voices = zivo::testing::runTask(fetchBuddyVoices(endpoint), 10s);
    ASSERT_EQ(voices.size(), 5);
    // Compares whole records in their order, so a voice changed on the backend must be changed in
    // the built-in list too.
    EXPECT_EQ(voices, builtInCloudVoices());
}

TEST(BuddyVoiceList, ABackendDownOrSilentFails) {
    zivo::testing::ensureQtApp();
    const int closed = zivo::testing::freeLoopbackPort();
    EXPECT_ANY_THROW(zivo::testing::runTask(fetchBuddyVoices(QStringLiteral("http://127.0.0.1:%1").arg(closed)), 10s));

    // Takes connections but never answers, so the fetch has to give up by its own time limit, well
    // within the 10 s given to the task.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    EXPECT_ANY_THROW(
        zivo::testing::runTask(fetchBuddyVoices(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())), 10s));
}

}  // namespace
}  // namespace zivo::voice

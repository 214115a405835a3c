#include "host/services/voice/zivo_voice.h"

#include "testing/host_voice/voice_service_fixture.h"

#include <gtest/gtest.h>

#include <utility>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;
using zivo::engine::MethodResponse;

namespace {

// Joins gtest's lifecycle with the voice fixture. The helpers read two buffers that outlive a
// single check, received and voiceParts.journal, so what an earlier step left there shows up in a
// later look unless it was drained.
class ZivoVoiceTest : public ::testing::Test, public VoiceServiceFixture {
protected:
    MethodResponse call(const char* method, const EncodableValue& args = {}) {
        // The qualified name is needed: this overload hides the fixture's, and an unqualified call
        // would find only the one taking const char*, which a QString does not convert to.
        return VoiceServiceFixture::call(QString::fromLatin1(method), args);
    }
    // For methods expected to succeed. The check is not fatal, so after a failure the test still
    // goes on and reads the value.
    EncodableValue value(const char* method, const EncodableValue& args = {}) {
        const MethodResponse r = call(method, args);
        EXPECT_TRUE(r.isSuccess()) << method;
        return r.value();
    }
    // Starts the service with the app listening for its events.
    void startWithEvents() {
        start();
        recordEvents();
    }
    // The texts of the status events since the last look, and forgets them.
    QStringList statuses() {
        // Settles first so that events still on their way are counted. The loop only reads
        // received; take() is what empties it. Texts are cut to 40 UTF-16 units, so a long message
        // is compared by its start, as in "Speech recognition is unavailable. Check", which is
        // exactly 40.
        settle();
        QStringList out;
        for (const auto& [name, args] : received) {
            if (name == QStringLiteral("status"))
                out << args.asMap()->find(QStringLiteral("text"))->asString()->left(40);
        }
        return out;
    }
    std::vector<Event> take() {
        settle();
        // Hands over the events and leaves received empty, so the next look starts from here.
        // Called as a plain statement, it just discards them.
        return std::exchange(received, {});
    }
    // Reading drains the journal too: two checks on the same lines need one stored copy, as a
    // second call returns only what was noted in between.
    QStringList journal() { return std::exchange(voiceParts.journal, {}); }
};

}  // namespace

// "Start" differs from a real method only in its capital, so this also pins down that names match
// case-sensitively.
TEST_F(ZivoVoiceTest, AnUnknownMethodIsNotImplementedAndChangesNothing) {
    startWithEvents();
    for (const char* method : {"teleport", "Start", "nonsense", ""}) {
        SCOPED_TRACE(method);
        EXPECT_TRUE(call(method, true).isNotImplemented());
    }
    EXPECT_FALSE(voice().state().enabled);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(journal().isEmpty());
}

// logged is the mode as the request named it, mode the one the service settles on. They differ for
// an unknown name: "dance" is logged as "dance" but runs as "wake". An argument that cannot be
// read at all is already "wake" in the log.
struct StartCase {
    EncodableValue args;
    const char* logged;
    const char* mode;
    bool conversation;
};

TEST_F(ZivoVoiceTest, StartChoosesTheModeAndListensOnceGranted) {
    startWithEvents();
    const StartCase cases[] = {
        {EncodableMap{{"mode", "talk"}}, "talk", "talk", true},
        {EncodableMap{{"mode", "control"}}, "control", "control", true},
        {EncodableMap{{"mode", "wake"}}, "wake", "wake", false},
        {EncodableMap{{"mode", "Talk"}}, "Talk", "wake", false},
        {EncodableMap{{"mode", "dance"}}, "dance", "wake", false},
        {EncodableMap{{"mode", "talk"}, {"extra", 1}}, "wake", "wake", false},  // not a map of texts
        {EncodableMap{}, "wake", "wake", false},
        {EncodableValue(7), "wake", "wake", false},
        {EncodableValue(), "wake", "wake", false},
    };
    // The cases share one service that is never stopped, so each start after the first also shows
    // that starting again while on replaces the mode and asks for permission afresh.
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.logged);
        voiceLog.clear();
        journal();
        EXPECT_TRUE(value("start", c.args).isNull());
        EXPECT_EQ(voiceLog, std::vector<QString>{QStringLiteral("ZivoVoice start requested (mode %1)").arg(c.logged)});
        EXPECT_TRUE(voice().state().enabled);
        EXPECT_EQ(voice().state().mode, QString::fromLatin1(c.mode));
        EXPECT_EQ(voice().state().conversation, c.conversation);
        EXPECT_EQ(statuses(), QStringList{"Requesting permission…"});
        take();
        // The grant has not arrived yet, so nothing may listen. This look also drains the journal,
        // which leaves only what the grant causes for the exact comparison after wait(0).
        EXPECT_FALSE(journal().contains("ear listen"));
        wait(0);
        EXPECT_EQ(journal(), QStringList{"ear listen"});
    }
    // sleep goes back to waiting for the wake phrase with the voice on.
    ASSERT_TRUE(value("start", EncodableMap{{"mode", "talk"}}).isNull());
    ASSERT_TRUE(value("sleep").isNull());
    EXPECT_EQ(voice().state().mode, "wake");
    EXPECT_FALSE(voice().state().conversation);
    EXPECT_TRUE(voice().state().enabled);
    EXPECT_EQ(statuses(), (QStringList{"Requesting permission…", "Sleeping · Say Hi Zivo"}));
}

// Both stops run before wait() lets the grant through. The late grant must find the voice off and
// leave it so, or the microphone would open after the user turned it off.
TEST_F(ZivoVoiceTest, AGrantArrivingAfterStopIsIgnored) {
    startWithEvents();
    ASSERT_TRUE(value("start", EncodableMap{{"mode", "talk"}}).isNull());
    ASSERT_TRUE(value("stop").isNull());
    ASSERT_TRUE(value("stop").isNull());
    wait(1);
    EXPECT_FALSE(voice().state().enabled);
    EXPECT_FALSE(journal().contains("ear listen"));
    // Stopping twice says so twice.
    EXPECT_EQ(statuses(), (QStringList{"Requesting permission…", "Voice is off", "Voice is off"}));
}

TEST_F(ZivoVoiceTest, WithoutARecogniserItSaysSoAndStillSpeaks) {
    voiceCanListen = false;
    startWithEvents();
    ASSERT_TRUE(value("start", EncodableMap{{"mode", "talk"}}).isNull());
    wait(1);
    EXPECT_FALSE(voice().state().enabled);
    EXPECT_EQ(statuses(), (QStringList{"Requesting permission…", "Speech recognition is unavailable. Check"}));
    // Replies need no microphone.
    EXPECT_TRUE(value("speak", EncodableMap{{"text", "Hello"}}).isNull());
    EXPECT_TRUE(voice().state().responding);
    // In these lines "-" stands for a value that was not given, and private is written as 0 or 1.
    EXPECT_TRUE(journal().contains("reply start Hello voice=- gender=- private=0 live=-"));
}

// Whatever is not exactly "on" or "paused" becomes "off", including "ON", a Bool and a bare text.
// The callback must fire only when the stored state really changes: from the initial "off", the
// ten cases make nine changes, because the second "on" repeats the first.
TEST_F(ZivoVoiceTest, SetMemoryKeepsOnlyOnAndPaused) {
    startWithEvents();
    int changes = 0;
    voice().setOnStateChange([&changes] { ++changes; });
    const std::pair<EncodableValue, const char*> cases[] = {
        {EncodableMap{{"state", "on"}}, "on"},         {EncodableMap{{"state", "on"}}, "on"},
        {EncodableMap{{"state", "paused"}}, "paused"}, {EncodableMap{{"state", "ON"}}, "off"},
        {EncodableMap{{"state", "paused"}}, "paused"}, {EncodableMap{}, "off"},
        {EncodableMap{{"state", "on"}}, "on"},         {EncodableMap{{"state", true}}, "off"},
        {EncodableMap{{"state", "on"}}, "on"},         {EncodableValue("on"), "off"},
    };
    int expectedChanges = 0;
    QString before = voice().state().memoryState;
    for (const auto& [args, state] : cases) {
        SCOPED_TRACE(state);
        EXPECT_TRUE(value("setMemory", args).isNull());
        EXPECT_EQ(voice().state().memoryState, QString::fromLatin1(state));
        // The expected count comes from the observed states, so a repeated value adds nothing, and
        // a notification without a change fails at the case that caused it.
        if (voice().state().memoryState != before) ++expectedChanges;
        before = voice().state().memoryState;
        EXPECT_EQ(changes, expectedChanges);
    }
    EXPECT_TRUE(statuses().isEmpty());
}

QString repeated(const QString& unit, int count) {
    return unit.repeated(count);
}

TEST_F(ZivoVoiceTest, SpeakCountsCharactersAsTheUserSeesThem) {
    startWithEvents();
    // 6000 thumbs with a skin tone are 24000 UTF-16 units and 6000 characters.
    const QString thumb = QStringLiteral("👍🏽");
    // One character over the limit is refused whole, not shortened, both as a map and as a bare
    // text: no reply starts and the journal stays empty.
    ASSERT_TRUE(value("speak", EncodableMap{{"text", repeated(thumb, 6001)}}).isNull());
    ASSERT_TRUE(value("speak", repeated(thumb, 6001)).isNull());
    EXPECT_FALSE(voice().state().responding);
    EXPECT_TRUE(journal().isEmpty());

    // The thumb with its skin tone takes four UTF-16 units, so a limit counted in units would
    // refuse this text. The journal keeps the first 20 units of a reply's text: five thumbs here,
    // twenty letters below.
    ASSERT_TRUE(value("speak", EncodableMap{{"text", repeated(thumb, 6000)}}).isNull());
    EXPECT_TRUE(voice().state().responding);
    // Over 600 characters: the system voice only.
    EXPECT_EQ(journal(), (QStringList{"ear dropGap", "ear endRecognition", "reply mac " + repeated(thumb, 5)}));
    // The reply has to be stopped before the next speak, which would otherwise wait as pending
    // speech and never reach the journal. The journal is then drained of what stopping noted.
    ASSERT_TRUE(value("stopSpeaking").isNull());
    journal();

    // The two sides of the length limit for the streamed voice: 601 characters go to the system
    // voice, 600 still go to start().
    ASSERT_TRUE(value("speak", EncodableMap{{"text", repeated("a", 601)}}).isNull());
    EXPECT_TRUE(journal().contains("reply mac " + repeated("a", 20)));
    ASSERT_TRUE(value("stopSpeaking").isNull());
    journal();
    ASSERT_TRUE(value("speak", EncodableMap{{"text", repeated("a", 600)}}).isNull());
    EXPECT_TRUE(journal().contains("reply start " + repeated("a", 20) + " voice=- gender=- private=0 live=-"));
    ASSERT_TRUE(value("stopSpeaking").isNull());
    journal();
    ASSERT_TRUE(value("speak", repeated(thumb, 6000)).isNull());
    EXPECT_TRUE(journal().contains("reply mac " + repeated(thumb, 5)));
}

// Here each field is judged by itself: a bad gender such as "Female" or a privacy of "yes" is
// dropped while the text and the voice still go through. localOnly counts only as a Bool, and then
// picks the system voice.
TEST_F(ZivoVoiceTest, SpeakPassesOnlyWellFormedVoiceGenderAndPrivacy) {
    startWithEvents();
    const std::pair<EncodableMap, const char*> cases[] = {
        {{{"text", "Hello"}, {"voice", "buddy_lily"}, {"gender", "female"}, {"private", true}},
         "reply start Hello voice=buddy_lily gender=female private=1 live=-"},
        {{{"text", "Hello"}, {"voice", "buddy_lily"}, {"gender", "Female"}, {"private", "yes"}},
         "reply start Hello voice=buddy_lily gender=- private=0 live=-"},
        {{{"text", "Hello"}, {"voice", ""}, {"gender", "male"}},
         "reply start Hello voice=- gender=male private=0 live=-"},
        {{{"text", "Hello"}, {"voice", 3}, {"localOnly", "true"}},
         "reply start Hello voice=- gender=- private=0 live=-"},
        {{{"text", "Hello"}, {"localOnly", true}}, "reply mac Hello"},
    };
    for (const auto& [args, line] : cases) {
        SCOPED_TRACE(line);
        journal();
        take();
        ASSERT_TRUE(value("speak", args).isNull());
        // Only the last line matters, since speak first makes the ear drop its gap and end its
        // recognition.
        EXPECT_EQ(journal().last(), QString::fromUtf8(line));
        // Only a reply without a buddy voice is announced as a greeting.
        bool greeted = false;
        // The assignment takes the result of the comparison, so greeted stays true once a greeting
        // was seen among the events of this case.
        for (const auto& [name, eventArgs] : take()) greeted |= name == QStringLiteral("greeting");
        EXPECT_EQ(greeted, !QString::fromUtf8(line).contains("voice=buddy"));
        // Ends the reply so that the next case starts its own instead of being queued behind this
        // one.
        ASSERT_TRUE(value("stopSpeaking").isNull());
    }
    journal();
    // Texts that are missing, empty or not texts say nothing.
    for (const EncodableValue& args :
         {EncodableValue(EncodableMap{{"text", ""}}), EncodableValue(EncodableMap{{"text", 5}}),
          EncodableValue(EncodableMap{}), EncodableValue(""), EncodableValue(42), EncodableValue(),
          EncodableValue(EncodableList{"hi"})}) {
        ASSERT_TRUE(value("speak", args).isNull());
    }
    EXPECT_TRUE(journal().filter("reply").isEmpty());
    EXPECT_FALSE(voice().state().responding);
}

// There is a single pending slot and the latest request wins: "Third" replaces "Second", which is
// never spoken. A bare text counts as localOnly, so it comes out through the system voice.
TEST_F(ZivoVoiceTest, ASpeechRequestDuringAReplyWaitsForItsEnd) {
    startWithEvents();
    ASSERT_TRUE(value("speak", EncodableMap{{"text", "First"}}).isNull());
    ASSERT_TRUE(value("speak", EncodableMap{{"text", "Second"}}).isNull());
    ASSERT_TRUE(value("speak", "Third").isNull());
    ASSERT_TRUE(voice().state().pendingSpeech.has_value());
    EXPECT_EQ(voice().state().pendingSpeech->text, "Third");
    EXPECT_TRUE(voice().state().pendingSpeech->localOnly);
    journal();
    // Called directly, in place of the reply part, which reports the natural end of a reply this
    // way. The pending request must leave its slot as it starts, or it would be spoken again at
    // the next end.
    voice().finishedSpeaking();
    EXPECT_EQ(journal().last(), "reply mac Third");
    EXPECT_FALSE(voice().state().pendingSpeech.has_value());
    EXPECT_EQ(voice().state().spokenText, "Third");
}

TEST_F(ZivoVoiceTest, SpeakLiveNeedsAnIdOfAtMost64Characters) {
    startWithEvents();
    // None of these four is a usable id: 65 characters is one too many, and the others are empty,
    // a number, and a bare text where a map is needed.
    ASSERT_TRUE(value("speakLive", EncodableMap{{"id", repeated("é", 65)}}).isNull());
    ASSERT_TRUE(value("speakLive", EncodableMap{{"id", ""}}).isNull());
    ASSERT_TRUE(value("speakLive", EncodableMap{{"id", 12}}).isNull());
    ASSERT_TRUE(value("speakLive", "abc").isNull());
    EXPECT_FALSE(voice().state().responding);
    ASSERT_TRUE(value("speakLive", EncodableMap{{"id", repeated("é", 64)}, {"private", true}}).isNull());
    EXPECT_TRUE(voice().state().responding);
    // The two spaces after "start" surround the empty text: a live request carries only its id,
    // which the journal shows in full.
    EXPECT_EQ(journal().last(), "reply start  voice=- gender=- private=1 live=" + repeated("é", 64));
    // A live stream is not announced as a greeting.
    for (const auto& [name, args] : take()) EXPECT_NE(name, QStringLiteral("greeting"));
}

TEST_F(ZivoVoiceTest, LiveSpeechTextReplacesTheEchoReferenceOnlyWhileAReplyPlays) {
    startWithEvents();
    // Taken from the state instead of written out, so the check holds whatever the initial text
    // is.
    const QString greeting = voice().state().spokenText;
    ASSERT_TRUE(value("liveSpeechText", "Not now").isNull());
    EXPECT_EQ(voice().state().spokenText, greeting);
    ASSERT_TRUE(value("speakLive", EncodableMap{{"id", "live-1"}}).isNull());
    ASSERT_TRUE(value("liveSpeechText", "It is five.").isNull());
    EXPECT_EQ(voice().state().spokenText, "It is five.");
    // The limit of 6000 characters holds for live text as well. An oversized or non-text update
    // keeps the previous reference instead of clearing it.
    ASSERT_TRUE(value("liveSpeechText", repeated("a", 6001)).isNull());
    ASSERT_TRUE(value("liveSpeechText", 5).isNull());
    EXPECT_EQ(voice().state().spokenText, "It is five.");
}

// Unlike speak, this method takes its map as a whole: one bad field, or a missing voice, refuses
// everything, so a valid endpoint sent along with a bad voice is not stored either.
TEST_F(ZivoVoiceTest, SetVoiceTakesOnlyAValidVoice) {
    startWithEvents();
    ASSERT_TRUE(value("setVoice", EncodableMap{{"voice", "Bad Voice"}, {"endpoint", "http://127.0.0.1:9"}}).isNull());
    EXPECT_EQ(voice().state().choice, "buddy_george");
    EXPECT_EQ(voice().state().endpoint, "http://127.0.0.1:8766");
    ASSERT_TRUE(value("setVoice", EncodableMap{{"voice", "buddy_lily"}, {"gender", 1}}).isNull());
    EXPECT_EQ(voice().state().choice, "buddy_george");
    ASSERT_TRUE(value("setVoice", EncodableMap{{"endpoint", "http://127.0.0.1:9"}}).isNull());
    EXPECT_EQ(voice().state().endpoint, "http://127.0.0.1:8766");

    // A field left out of a valid call does not reset what is stored: the endpoint stays as it
    // was.
    ASSERT_TRUE(value("setVoice", EncodableMap{{"voice", "buddy_lily"}, {"gender", "female"}}).isNull());
    EXPECT_EQ(voice().state().choice, "buddy_lily");
    EXPECT_EQ(voice().state().choiceGender, "female");
    EXPECT_EQ(voice().state().endpoint, "http://127.0.0.1:8766");
    ASSERT_TRUE(value("setVoice", EncodableMap{{"voice", "female"}, {"endpoint", "http://localhost:9"}}).isNull());
    EXPECT_EQ(voice().state().choiceGender, "female");
    EXPECT_EQ(voice().state().endpoint, "http://localhost:9");
    // No gender is given, so it follows from the voice: the stored "female" gives way to "male".
    ASSERT_TRUE(value("setVoice", EncodableMap{{"voice", "buddy_george"}}).isNull());
    EXPECT_EQ(voice().state().choiceGender, "male");
}

TEST_F(ZivoVoiceTest, HudCaptionShowsOnlyWhileTheVoiceIsOn) {
    startWithEvents();
    // While the voice is off a caption still answers with success but is not kept, so it cannot
    // turn up at the next start.
    ASSERT_TRUE(value("hudCaption", "Opening Files").isNull());
    EXPECT_FALSE(voiceParts.hud.caption.has_value());
    ASSERT_TRUE(value("start", EncodableMap{{"mode", "control"}}).isNull());
    EXPECT_TRUE(voiceParts.hud.active);
    ASSERT_TRUE(value("hudCaption", "  Opening Files \n").isNull());
    EXPECT_EQ(voiceParts.hud.caption, "Opening Files");
    // A value that is not a Bool counts as true, so only an explicit false hides the HUD.
    ASSERT_TRUE(value("setHUD", "no").isNull());
    EXPECT_TRUE(voiceParts.hud.enabled);
    ASSERT_TRUE(value("setHUD", false).isNull());
    EXPECT_FALSE(voiceParts.hud.enabled);
    ASSERT_TRUE(value("stop").isNull());
    EXPECT_FALSE(voiceParts.hud.caption.has_value());
    EXPECT_FALSE(voiceParts.hud.active);
}

TEST_F(ZivoVoiceTest, TheWakePresentationEndsOutsideAConversation) {
    startWithEvents();
    ASSERT_TRUE(value("wakeHUD").isNull());
    EXPECT_FALSE(voice().state().wakePresentation.awake);  // the voice is off
    // Without arguments the mode is "wake", so no conversation holds the presentation and its
    // timer can run.
    ASSERT_TRUE(value("start").isNull());
    wait(0);
    ASSERT_TRUE(value("wakeHUD").isNull());
    EXPECT_TRUE(voice().state().wakePresentation.awake);
    EXPECT_TRUE(journal().contains("reply prewarm"));
    // Brackets the eight seconds: still awake after 7.9, asleep once the remaining 0.1 has passed.
    wait(7.9);
    EXPECT_TRUE(voice().state().wakePresentation.awake);
    wait(0.1);
    EXPECT_FALSE(voice().state().wakePresentation.awake);
    EXPECT_EQ(voiceParts.hud.status, "Listening for Hi Zivo…");
    // resume ends it after 2 s.
    ASSERT_TRUE(value("wakeHUD").isNull());
    // wakeHUD alone would keep it awake for eight seconds, so being asleep after two shows that
    // resume replaced the longer timer.
    ASSERT_TRUE(value("resume").isNull());
    wait(2);
    EXPECT_FALSE(voice().state().wakePresentation.awake);
}

TEST_F(ZivoVoiceTest, HoldAndSetLiveFollowTheirDefaults) {
    startWithEvents();
    ASSERT_TRUE(value("hold", true).isNull());
    EXPECT_TRUE(voice().state().held);
    ASSERT_TRUE(value("hold", "true").isNull());  // not a Bool: false
    EXPECT_FALSE(voice().state().held);

    EXPECT_EQ(value("setLive", EncodableMap{{"bargeIn", false}}),
              (EncodableMap{{"bargeIn", false}, {"echoCancellation", false}}));
    EXPECT_FALSE(voice().state().bargeInEnabled);
    // A missing bargeIn means true, not "leave it as it is": the empty map undoes the false set
    // just before.
    EXPECT_EQ(value("setLive", EncodableMap{}), (EncodableMap{{"bargeIn", true}, {"echoCancellation", false}}));
    EXPECT_TRUE(voice().state().bargeInEnabled);
}

TEST_F(ZivoVoiceTest, ArgumentsOfTheWrongKindAnswerAsTheDefaultsSay) {
    startWithEvents();
    const EncodableValue wrong[] = {EncodableValue(),
                                    EncodableValue(3.5),
                                    EncodableValue(EncodableMap{{"x", true}}),
                                    EncodableValue(EncodableList{1, "a"}),
                                    EncodableValue(true),
                                    EncodableValue("text")};
    // Methods that change nothing when their argument is not what they take.
    for (const char* method : {"speak", "speakLive", "liveSpeechText", "setVoice", "hudCaption"}) {
        for (const EncodableValue& args : wrong) {
            // speak and hudCaption accept a bare text, so for them it is not a wrong argument.
            // liveSpeechText takes one too but needs no exception, because with no reply playing
            // it changes nothing.
            if (std::string(method) == "speak" && args.asString()) continue;
            if (std::string(method) == "hudCaption" && args.asString()) continue;
            SCOPED_TRACE(method);
            const zivo::engine::MethodResponse answer = call(method, args);
            EXPECT_TRUE(answer.isSuccess());
            EXPECT_TRUE(answer.value().isNull());
        }
    }
    // Checked once after all the combinations, since a change made by any of them would still be
    // there.
    EXPECT_FALSE(voice().state().responding);
    EXPECT_EQ(voice().state().choice, "buddy_george");
    EXPECT_FALSE(voiceParts.hud.caption.has_value());
    EXPECT_TRUE(journal().filter("reply").isEmpty());
    // Every listed method answers; none with an error.
    for (const char* method :
         {"setHUD", "hudCaption", "chime", "setVoice", "preview", "wakeHUD", "setMemory", "pause", "sleep", "hold",
          "resume", "speak", "start", "stop", "stopSpeaking", "speakLive", "liveSpeechText", "setLive"}) {
        // Only success is checked here, as setLive answers with a map and not with null. The state
        // carries over from one call to the next, so the methods also run with the voice on and
        // with replies in progress.
        for (const EncodableValue& args : wrong) {
            SCOPED_TRACE(method);
            EXPECT_TRUE(call(method, args).isSuccess());
        }
    }
}

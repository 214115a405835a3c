/*
 * Drives the voice service through its listening loop on a clock that the tests move by hand, with
 * a microphone and recogniser that do what each test scripts. Audio goes in through play or push
 * and transcripts through say. What comes out is read from the events sent to the app, the log
 * lines, the recogniser's requests and the service's own state. Time passes through play and
 * advance, so waits of 0.5 s or 45 s can be checked closely. Microphone settings and scripted
 * failures have to be in place before the start or configuration change that is meant to meet
 * them.
 */
#include "host/services/voice/listening_loop.h"
#include "host/services/voice/tests/listening_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zivo::host;
using namespace zivo::host::testing;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;

namespace {

// Compared word for word with what the user is shown, so a change of wording in the service has to
// be made here too. This one arrives as a status, while the two below arrive as voiceError
// notices.
const QString kUnavailable = QStringLiteral("Speech recognition is unavailable. Check your connection and try again.");
const QString kGone = QStringLiteral("The microphone is gone. Zivo will listen again when it is back.");
const QString kBack = QStringLiteral("The microphone is back.");

// The fixture is a second base rather than a member, so its microphone, recogniser and clock can
// be named directly in the tests. It can also be built on its own, which some tests below do to
// get a fresh service.
class ListeningLoopTest : public ::testing::Test, public ListeningFixture {
protected:
    // A transcript from the recogniser, handled on the main loop.
    void say(const QString& text, bool isFinal = false, std::vector<float> confidences = {}) {
        // The recogniser's answer is handled by queued work, not inside this call. Advancing by
        // zero runs that work without moving the clock, so callers can measure waits from the
        // moment of the words.
        recognizer.say(text, isFinal, std::move(confidences));
        advance(0);
    }
    // Plays audio until an utterance arrives (at most `limit` seconds); how long it took.
    double untilUtterance(float amplitude = 0.001f, double limit = 50) {
        // If an utterance has already been recorded the loop never runs and the result is 0, so a
        // test that measures twice must clear the events in between. Reaching the limit is not a
        // failure here: the caller's own bounds have to catch it. The default of 50 s lies beyond
        // the 45 s cap on a recognition.
        const double from = now();
        while (utterances().isEmpty() && now() - from < limit) play(0.01, amplitude);
        return now() - from;
    }
    // Needs at least one utterance to have been delivered, since back() on an empty list is
    // undefined. The map is returned by value, so it outlives the list it was taken from.
    EncodableMap lastUtterance() { return *named(QStringLiteral("utterance")).back().args.asMap(); }
    std::size_t requestCount() const { return recognizer.requests.size(); }
    // What the user was told in notices.
    QStringList notices() {
        // Keeps the order and the repeats, so a notice sent twice shows up as two entries.
        QStringList out;
        for (const Event& e : named(QStringLiteral("voiceError"))) out << *e.args.asString();
        return out;
    }
};

TEST_F(ListeningLoopTest, ListeningStartsARequestThatHearsTheMicrophone) {
    start("wake");
    ASSERT_EQ(requestCount(), 1u);
    EXPECT_TRUE(voice->state().tapped);
    EXPECT_EQ(microphone.tapFrames, ListeningLoop::kTapFrames);
    EXPECT_EQ(statuses().back(), QStringLiteral("Listening for Hi Zivo…"));
    const auto& options = recognizer.latest().options;
    EXPECT_TRUE(options.partialResults);
    EXPECT_TRUE(options.wakeMode);
    EXPECT_TRUE(options.requiresOnDevice);
    EXPECT_EQ(options.contextualStrings.first(), QStringLiteral("Hi Zivo"));
    EXPECT_EQ(options.contextualStrings.size(), 7);
    // Five buffers for 0.1 s shows that the tap's audio goes straight to the open request: a lower
    // count would mean lost buffers, a higher one buffers sent twice.
    play(0.1);
    EXPECT_EQ(recognizer.latest().audio.size(), 5u);
    EXPECT_TRUE(logLines.contains(QStringLiteral("ZivoVoice recognition onDevice=true")));
}

// Quiet room: the silence a transcript needs before it is delivered.
TEST_F(ListeningLoopTest, EachTranscriptIsDeliveredAfterTheSilenceItNeeds) {
    const struct {
        const char* text;
        double needed;
    } cases[] = {
        {"hey zivo", 1.8},              // the user is about to say the request, maybe after a pause
        {"hey zivo open mail", 0.5},    // a complete command
        {"what is the weather", 0.65},  // an ordinary sentence
        {"remind me to", 1.3},          // ends in a word that expects more
        {"open", 1.3},                  // a command verb alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, untilUtterance would find the previous case's utterance and return 0 at
        // once.
        events.clear();
        // The previous case ended with waitingForReply set, as the last check of this loop shows,
        // so that wait is ended before listening starts again.
        voice->stopAwaitingReply();
        start("talk");
        play(0.2);
        say(QString::fromLatin1(c.text));
        const double took = untilUtterance();
        // The lower bound forgives rounding only, and the upper one leaves 0.11 s for the end to
        // be noticed. The window for a 0.5 s command closes at 0.61 s, before the 0.65 s of an
        // ordinary sentence, so taking one for the other fails.
        EXPECT_GE(took, c.needed - 1e-6);
        EXPECT_LT(took, c.needed + 0.11);
        EXPECT_EQ(utterances(), QStringList{QString::fromLatin1(c.text)});
        EXPECT_EQ(statuses().back(), QStringLiteral("Thinking…"));
        EXPECT_TRUE(voice->state().waitingForReply);
    }
}

TEST_F(ListeningLoopTest, SteadyNoiseStillEndsTheUtterance16SecondsAfterTheLastNewWord) {
    // The floor climbs towards the noise 1 % a buffer, so the noise counts as
    // speech for well over 1.6 s - 0.65 s.
    start("talk");
    say(QStringLiteral("what is the weather"));
    // Two waits compete here: 0.65 s of quiet, which the noise holds off, and 1.6 s since the
    // words last changed. The second one delivers, yet the log line still names the 650 ms of
    // quiet that the sentence needed.
    const double took = untilUtterance(0.1f);
    EXPECT_GE(took, 1.6 - 1e-6);
    EXPECT_LT(took, 1.71);
    EXPECT_TRUE(logLines.filter(QStringLiteral("ZivoLatency end of speech"))
                    .first()
                    .endsWith(QStringLiteral("(needed 650 ms)")));
}

TEST_F(ListeningLoopTest, SpeechLevelsPutTheEndOffUntilTheUserFallsQuiet) {
    start("talk");
    say(QStringLiteral("what is the weather"));
    play(0.5, 0.02f);  // level 0.2: speech over the quiet floor
    EXPECT_TRUE(utterances().isEmpty());
    // Quiet is counted from the end of the speech, not from the transcript. Counted from the
    // words, only about 0.65 - 0.5 = 0.15 s would be left here, far below the 0.54 s that the
    // check allows.
    const double took = untilUtterance();
    EXPECT_NEAR(took, 0.65, 0.11);
}

TEST_F(ListeningLoopTest, APartialThatFlipsToAShorterCommandAndBackIsNotCutShort) {
    start("talk");
    say(QStringLiteral("stop the music"));
    play(0.3);
    say(QStringLiteral("stop"));  // complete on its own: 0.5 s would do
    play(0.2);
    // By now about 0.3 + 0.2 = 0.5 s of quiet has passed since the first transcript, as much as
    // "stop" needs. A wait counted from those first words would therefore deliver the short form,
    // so the change of words has to restart it.
    say(QStringLiteral("stop the music"));
    untilUtterance();
    EXPECT_EQ(utterances(), QStringList{QStringLiteral("stop the music")});
}

TEST_F(ListeningLoopTest, TheUtteranceCarriesItsTimesConfidenceAndOnDevice) {
    start("talk");
    play(1.0);
    // Taken after a second of listening without words, because the utterance starts with its first
    // words and not with the recognition. Since say does not move the clock, the start can be
    // compared exactly.
    const auto firstWords = double(clock.wallMilliseconds());
    say(QStringLiteral("what"), false, {0.2f});
    play(0.2);
    say(QStringLiteral("what time is it"), false, {0.5f, 0.0f, 1.0f});
    untilUtterance();
    const EncodableMap& u = lastUtterance();
    EXPECT_EQ(u.find(QStringLiteral("start"))->asNumber(), firstWords);
    const double end = u.find(QStringLiteral("end"))->asNumber().value_or(0);
    EXPECT_GE(end, firstWords + 200 + 500);  // a complete command waits 0.5 s
    EXPECT_LE(end, double(clock.wallMilliseconds()));
    EXPECT_EQ(u.find(QStringLiteral("onDevice"))->asBool(), true);
    // A zero counts as no confidence and is left out of the mean: (0.5 + 1.0) / 2 = 0.75, where
    // counting it would give 0.5. The 0.2 of the earlier partial plays no part either.
    EXPECT_EQ(u.find(QStringLiteral("confidence"))->asNumber(), 0.75);
    EXPECT_EQ(u.find(QStringLiteral("app")), nullptr);
}

TEST_F(ListeningLoopTest, WithoutConfidencesTheUtteranceHasNoConfidenceKey) {
    start("talk");
    // A final result is delivered at once, so no silence has to be played before the check.
    say(QStringLiteral("thanks"), true);
    ASSERT_EQ(utterances(), QStringList{QStringLiteral("thanks")});
    EXPECT_EQ(lastUtterance().find(QStringLiteral("confidence")), nullptr);
}

TEST_F(ListeningLoopTest, TheCapDeliversWordsOrStartsAFreshRecognitionAfter45Seconds) {
    start("talk");
    // Just past the cap with nothing said: the first request is cancelled and a second takes its
    // place, with no utterance sent to the app.
    play(45.05);
    EXPECT_TRUE(utterances().isEmpty());
    EXPECT_EQ(requestCount(), 2u);
    EXPECT_TRUE(recognizer.requests.front()->cancelled);

    // Words that never stop changing are cut at the cap of the fresh recognition.
    const double from = 45;
    // New words every 0.2 s keep the 1.6 s limit from running out, and the loud audio keeps the
    // quiet from counting. The loop stops at about 44.7 s, so the remaining 0.3 s is too short for
    // either wait and what delivers is the cap.
    for (int i = 0; now() - from < 44.7; ++i) {
        say(QStringLiteral("and then %1").arg(i));
        play(0.2, 0.1f);
    }
    EXPECT_TRUE(utterances().isEmpty());
    untilUtterance(0.1f);
    EXPECT_NEAR(now() - from, 45, 0.11);
    EXPECT_EQ(utterances().size(), 1);
}

TEST_F(ListeningLoopTest, RecognitionsEndingWithoutWordsRestartAtMostSixTimesAMinute) {
    start("talk");
    for (int i = 0; i < 6; ++i) {
        recognizer.fail(QStringLiteral("no speech"));
        advance(1);
    }
    // One request from the start and one after each of the six failures, spaced a second apart and
    // so all within the same minute. The seventh failure finds the allowance used up and switches
    // the voice off instead of restarting.
    EXPECT_EQ(requestCount(), 7u);
    EXPECT_EQ(logLines.filter(QStringLiteral("ended without words")).size(), 6);
    recognizer.fail(QStringLiteral("no speech"));
    advance(0);
    EXPECT_FALSE(voice->state().enabled);
    EXPECT_FALSE(voice->state().tapped);
    EXPECT_EQ(statuses().back(), QStringLiteral("Listening stopped. Tap the switch to try again."));
}

TEST_F(ListeningLoopTest, FinalResultsWithoutWordsPastTheLimitWaitForTheCap) {
    start("talk");
    // An empty final result draws on the same allowance of six restarts, but running out ends
    // differently from an error: the voice stays enabled without a new request, and the 45 s cap
    // later opens the eighth.
    for (int i = 0; i < 6; ++i) say(QString(), true);
    EXPECT_EQ(requestCount(), 7u);
    say(QString(), true);
    EXPECT_EQ(requestCount(), 7u);
    EXPECT_TRUE(voice->state().enabled);
    advance(45);
    EXPECT_EQ(requestCount(), 8u);
}

TEST_F(ListeningLoopTest, AnErrorAfterWordsDeliversThem) {
    start("talk");
    // These words end in one that expects more and would normally wait for further silence. The
    // error ends the recognition, so they are delivered without that wait.
    say(QStringLiteral("open the"));
    recognizer.fail(QStringLiteral("network"));
    advance(0);
    EXPECT_EQ(utterances(), QStringList{QStringLiteral("open the")});
}

TEST_F(ListeningLoopTest, AResultOfAnOlderRecognitionChangesNothing) {
    start("talk");
    // Keeps the first request at hand after a newer one has replaced it, so that its handler can
    // be called directly as a late answer would. Both forms are tried: a result without an error,
    // and an error without a result.
    const auto old = recognizer.requests.front();
    voice->endRecognition();
    voice->listen();
    ASSERT_EQ(requestCount(), 2u);
    old->handler(zivo::platform::RequestResult{QStringLiteral("stale words"), true, {}}, std::nullopt);
    old->handler(std::nullopt, QStringLiteral("stale error"));
    // Longer than the silence waits checked above, the longest being 1.8 s, so a stale transcript
    // that had merely been put off would show up by now.
    advance(5);
    EXPECT_TRUE(named(QStringLiteral("transcript")).empty());
    EXPECT_TRUE(utterances().isEmpty());
    EXPECT_TRUE(voice->state().lastTranscript.isEmpty());
    EXPECT_TRUE(voice->state().enabled);
}

// Wake mode: words said while the app thinks reach the next recognition first.
TEST_F(ListeningLoopTest, GapAudioIsReplayedBeforeLiveAudio) {
    start("wake");
    say(QStringLiteral("hey zivo"), true);
    ASSERT_EQ(utterances().size(), 1);
    // 200 buffers while waiting, each marked by its own amplitude: only the
    // newest 140 (143360 frames) fit the gap.
    for (int i = 1; i <= 200; ++i) microphone.push(float(i) / 1000);
    call("resume");
    advance(0);
    ASSERT_EQ(requestCount(), 2u);
    microphone.push(0.5f);
    const auto& audio = recognizer.latest().audio;
    ASSERT_EQ(audio.size(), 141u);
    // Of buffers 1 to 200 the oldest 60 are dropped, so the replay begins with buffer 61 at 0.061
    // and ends at index 139 with buffer 200 at 0.2. The live buffer pushed after the resume comes
    // last, which keeps the speech in the order it was spoken.
    EXPECT_FLOAT_EQ(audio.front().samples[0], 0.061f);
    EXPECT_FLOAT_EQ(audio[139].samples[0], 0.2f);
    EXPECT_FLOAT_EQ(audio.back().samples[0], 0.5f);
}

// The counterpart of the replay above: audio pushed while the app is thinking is dropped in talk
// mode, and in wake mode once a pause has come in between. In both halves the request opened by
// the resume must begin without audio.
TEST_F(ListeningLoopTest, NoGapIsKeptInAConversationOrAfterPause) {
    start("talk");
    say(QStringLiteral("thanks"), true);
    microphone.push(0.3f);
    call("resume");
    advance(0);
    EXPECT_TRUE(recognizer.latest().audio.empty());

    call("start", EncodableMap{{"mode", "wake"}});
    advance(0);
    say(QStringLiteral("hey zivo"), true);
    call("pause");
    microphone.push(0.3f);
    call("resume");
    advance(0);
    EXPECT_TRUE(recognizer.latest().audio.empty());
}

TEST_F(ListeningLoopTest, OnlyTheFirstChannelReachesTheRecogniserAndTheMeter) {
    microphone.inputFormat = {44100, 2};
    start("talk");
    say(QStringLiteral("what is the weather"));
    // The second channel is loud: were it measured, it would count as speech.
    for (int i = 0; i < 10; ++i) {
        // A push leaves the clock where it is, unlike play, so the loop moves the time on by one
        // buffer itself.
        microphone.push(0, {0.001f, 0.5f});
        advance(kBufferSeconds);
    }
    const auto& audio = recognizer.latest().audio;
    ASSERT_FALSE(audio.empty());
    EXPECT_EQ(audio.front().channels, 1);
    EXPECT_EQ(audio.front().frames, 1024u);
    EXPECT_EQ(audio.front().sampleRate, 44100);
    EXPECT_FLOAT_EQ(audio.front().samples[0], 0.001f);
    const auto levels = named(QStringLiteral("inputLevel"));
    ASSERT_FALSE(levels.empty());
    // Amplitude 0.001 reads as level 0.01, ten times as much, just as 0.02 reads as 0.2 in the
    // speech test above. The second channel's 0.5 would push the level far beyond this.
    EXPECT_NEAR(*levels.back().args.asNumber(), 0.01, 1e-6);
}

TEST_F(ListeningLoopTest, InputLevelsAreSentAtMostAbout32TimesASecond) {
    start("talk");
    play(1.0);
    // Buffers come faster than 32 a second, so some must pass without a level being sent. A level
    // goes out when a buffer arrives, so the real rate falls on whole buffers and can sit well
    // below 32, hence the lower bound of 22.
    const auto sent = named(QStringLiteral("inputLevel")).size();
    EXPECT_GE(sent, 22u);
    EXPECT_LE(sent, 32u);
}

TEST_F(ListeningLoopTest, AMicrophoneThatWillNotStartIsTriedWithGrowingWaitsUntilItIsBack) {
    // Each entry makes one start fail with that reason, and once the list is used up starts
    // succeed. Four entries cover the first start and the tries after 1, 2 and 4 s.
    microphone.starts = {QStringLiteral("no sound server"), QStringLiteral("no sound server"),
                         QStringLiteral("no sound server"), QStringLiteral("no sound server")};
    start("wake");
    EXPECT_EQ(requestCount(), 0u);
    EXPECT_TRUE(voice->state().enabled);
    EXPECT_EQ(statuses().back(), QStringLiteral("Waiting for the microphone…"));
    EXPECT_EQ(notices(), QStringList{kGone});
    for (const double wait : {1.0, 2.0, 4.0}) {
        advance(wait);
        EXPECT_EQ(requestCount(), 0u) << wait;
    }
    // The wait doubles from 1 s and then stays at 4 s, so the fifth start comes 1 + 2 + 4 + 4 = 11
    // s after the first. However many tries fail, the user gets one notice of the loss and one of
    // the return.
    EXPECT_EQ(
        logLines.filter(QStringLiteral("ZivoVoice microphone did not start (no sound server)")),
        (QStringList{QStringLiteral("ZivoVoice microphone did not start (no sound server); trying again in 1 s"),
                     QStringLiteral("ZivoVoice microphone did not start (no sound server); trying again in 2 s"),
                     QStringLiteral("ZivoVoice microphone did not start (no sound server); trying again in 4 s"),
                     QStringLiteral("ZivoVoice microphone did not start (no sound server); trying again in 4 s")}));
    advance(3.9);
    EXPECT_EQ(requestCount(), 0u);
    advance(0.1);
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_TRUE(voice->state().tapped);
    EXPECT_EQ(notices(), (QStringList{kGone, kBack}));
    EXPECT_EQ(statuses().back(), QStringLiteral("Listening for Hi Zivo…"));
    // Listening again: the microphone's audio reaches the recogniser.
    play(0.1);
    EXPECT_EQ(recognizer.latest().audio.size(), 5u);
}

TEST_F(ListeningLoopTest, AMicrophoneLostWhileListeningComesBackOnItsOwn) {
    start("wake");
    // Set after the start so that listening begins normally. The configuration change uses up the
    // first failure at once and the try after 1 s the second, so the try 2 s later succeeds and
    // opens the second request.
    microphone.starts = {QStringLiteral("no sound server"), QStringLiteral("no sound server")};
    microphone.changeConfiguration();
    EXPECT_FALSE(voice->state().tapped);
    EXPECT_TRUE(voice->state().enabled);
    EXPECT_EQ(notices(), QStringList{kGone});
    advance(1);
    EXPECT_EQ(requestCount(), 1u);
    advance(2);
    EXPECT_EQ(requestCount(), 2u);
    EXPECT_TRUE(voice->state().tapped);
    EXPECT_EQ(notices(), (QStringList{kGone, kBack}));
    // Away again later: told again, and the waits start short again.
    microphone.starts = {QStringLiteral("no sound server")};
    microphone.changeConfiguration();
    advance(1);
    EXPECT_EQ(requestCount(), 3u);
    EXPECT_EQ(notices(), (QStringList{kGone, kBack, kGone, kBack}));
}

TEST_F(ListeningLoopTest, EchoCancellationIsAskedForAgainWhenTheMicrophoneFailedWithoutItToo) {
    microphone.canProcess = true;
    // With echo cancellation available one round makes two starts, with it and then without it, so
    // both entries are gone before the first wait. The next round must ask for echo cancellation
    // again rather than stay with the plain microphone.
    microphone.starts = {QStringLiteral("no sound server"), QStringLiteral("no sound server")};
    start("talk");
    EXPECT_EQ(requestCount(), 0u);
    advance(1);
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_TRUE(voice->state().voiceProcessing);
    EXPECT_TRUE(microphone.processing);
}

TEST_F(ListeningLoopTest, ATryThatFallsInAHoldWaitsAndListeningComesBackAfterIt) {
    microphone.starts = {QStringLiteral("no sound server")};
    start("wake");
    call("hold", true);
    // The microphone would start again from the first retry on, since one failure was scripted.
    // That retry falls due after 1 s, inside the hold, so it is the hold that keeps the request
    // count at 0.
    advance(5);
    EXPECT_EQ(requestCount(), 0u);
    call("hold", false);
    advance(1);
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_TRUE(voice->state().tapped);
    EXPECT_EQ(notices(), (QStringList{kGone, kBack}));
}

TEST_F(ListeningLoopTest, AMicrophoneStillAwayWhenTheVoiceIsTurnedOffIsLeftAlone) {
    microphone.starts = {QStringLiteral("no sound server")};
    start("wake");
    call("stop");
    advance(10);
    // The one start is the attempt that failed. Ten seconds is well past the first retry, so a
    // retry that survived the stop would be counted here. The filter matches parts of words, so it
    // counts every journal entry containing "start".
    EXPECT_EQ(microphone.journal.filter(QStringLiteral("start")).size(), 1);
    EXPECT_FALSE(voice->state().tapped);
}

// Loaded, the sound server's echo canceller keeps the microphone open and
// working: the voice switched off lets it go, and on again takes it back.
TEST_F(ListeningLoopTest, TheEchoCancellerGoesWithTheVoiceAndComesBackWithIt) {
    microphone.canProcess = true;
    start("wake");
    EXPECT_TRUE(microphone.processing);
    call("stop");
    EXPECT_FALSE(microphone.processing);
    EXPECT_FALSE(voice->state().voiceProcessing);
    start("wake");
    EXPECT_TRUE(microphone.processing);
    EXPECT_TRUE(voice->state().voiceProcessing);
}

TEST_F(ListeningLoopTest, AStartThatFailsWithEchoCancellationRetriesAtOnceWithoutIt) {
    microphone.canProcess = true;
    // One failure uses up the try with echo cancellation, and the plain try right after it
    // succeeds. No time is advanced before the checks, so the fallback does not go through the
    // growing waits.
    microphone.starts = {QStringLiteral("no echo canceller")};
    start("talk");
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_FALSE(voice->state().voiceProcessing);
    EXPECT_FALSE(microphone.processing);
    EXPECT_TRUE(logLines.filter(QStringLiteral("failed with voice processing (no echo canceller)")).size() == 1);
}

TEST_F(ListeningLoopTest, BadMicrophonesAndAMissingRecogniserSwitchTheVoiceOff) {
    const struct {
        const char* name;
        bool microphone;
        bool recognizer;
        // A sample rate or channel count of zero means no microphone even when an input device is
        // present. These cases switch the voice off, unlike a microphone that merely fails to
        // start, which is tried again.
        zivo::platform::AudioInputFormat format;
        QString status;
    } cases[] = {
        {"no input device", false, true, {}, QStringLiteral("No microphone is available.")},
        {"no sample rate", true, true, {0, 1}, QStringLiteral("No microphone is available.")},
        {"no channels", true, true, {48000, 0}, QStringLiteral("No microphone is available.")},
        {"no recogniser", true, false, {48000, 1}, kUnavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether there is a microphone or recogniser is fixed when a fixture is built, so each
        // case needs its own.
        ListeningFixture f(c.microphone, c.recognizer);
        f.microphone.inputFormat = c.format;
        f.start("wake");
        EXPECT_FALSE(f.voice->state().enabled);
        EXPECT_FALSE(f.voice->state().tapped);
        EXPECT_EQ(f.statuses().back(), c.status);
    }
}

TEST_F(ListeningLoopTest, ARecogniserWithoutModelIsUnavailable) {
    recognizer.available = false;
    start("talk");
    EXPECT_FALSE(voice->state().enabled);
    EXPECT_EQ(statuses().back(), kUnavailable);
}

TEST_F(ListeningLoopTest, AMicrophoneLostMidUtteranceDeliversTheWordsThenSaysSo) {
    start("wake");
    say(QStringLiteral("hey zivo open"));
    // A format of zeros stands for a device that has gone. The change delivers the words already
    // heard, and the status about the microphone is expected once the resume makes the loop try to
    // listen again.
    microphone.inputFormat = {0, 0};
    microphone.changeConfiguration();
    advance(0);
    EXPECT_EQ(utterances(), QStringList{QStringLiteral("hey zivo open")});
    EXPECT_FALSE(voice->state().tapped);
    call("resume");
    EXPECT_FALSE(voice->state().enabled);
    EXPECT_EQ(statuses().back(), QStringLiteral("No microphone is available."));
}

TEST_F(ListeningLoopTest, TheFifthAudioRestartWithinTenSecondsSwitchesOff) {
    start("talk");
    for (int i = 0; i < 4; ++i) {
        microphone.changeConfiguration();
        advance(1);
    }
    EXPECT_TRUE(voice->state().enabled);
    // One request from the start and one for each of the four changes. The fifth change comes 4 s
    // after the first, inside the ten seconds, and switches the voice off.
    EXPECT_EQ(requestCount(), 5u);
    EXPECT_TRUE(voice->state().tapped);
    microphone.changeConfiguration();
    EXPECT_FALSE(voice->state().enabled);
    EXPECT_EQ(statuses().back(), QStringLiteral("The microphone keeps changing. Tap the switch to try again."));

    // Restarts spread over more than ten seconds never add up.
    ListeningFixture f;
    f.start("talk");
    for (int i = 0; i < 8; ++i) {
        f.microphone.changeConfiguration();
        // Five changes spaced 2.6 s apart span 4 × 2.6 = 10.4 s, so no ten seconds ever hold the
        // five that would switch the voice off.
        f.advance(2.6);
    }
    EXPECT_TRUE(f.voice->state().enabled);
}

TEST_F(ListeningLoopTest, AfterAReplyTheLoopEndsUpListeningWithTheEchoCut) {
    start("talk");
    voice->listenAfterReply(QStringLiteral("Hi! Hope you're having a lovely day."));
    // Heard within 0.15 s: the reply's own tail, never shown.
    say(QStringLiteral("lovely day"));
    play(0.2);
    // Now past the 0.15 s in which the whole transcript was held back. The recogniser still
    // repeats the echoed words in front of the new ones, so the reply's tail has to be cut from
    // the transcript, leaving the user's question.
    say(QStringLiteral("lovely day what time is it"));
    untilUtterance();
    EXPECT_EQ(utterances(), QStringList{QStringLiteral("what time is it")});
    for (const auto& e : named(QStringLiteral("transcript")))
        EXPECT_FALSE(e.args.asString()->contains(QStringLiteral("lovely")));
}

TEST_F(ListeningLoopTest, HeldOrWaitingTheLoopRefusesToListen) {
    start("talk");
    call("hold", true);
    EXPECT_TRUE(recognizer.latest().cancelled);
    voice->listen();
    EXPECT_TRUE(logLines.contains(
        QStringLiteral("ZivoVoice listen skipped: enabled=true responding=false waiting=false held=true")));
    const auto before = requestCount();
    // Letting go of the hold starts a new recognition by itself, without a call to listen, because
    // the hold cancelled the old request.
    call("hold", false);
    EXPECT_EQ(requestCount(), before + 1);
}

TEST_F(ListeningLoopTest, AWakeWordShowsTheWakePresentation) {
    start("wake");
    // A partial result is enough to show the wake presentation: no silence is played and no
    // utterance has to be delivered first.
    say(QStringLiteral("hey zivo"));
    EXPECT_TRUE(voice->state().wakePresentation.awake);
    EXPECT_EQ(voice->state().hud.transcript, QStringLiteral("hey zivo"));
}

}  // namespace

/*
 * Exercises transcript picking in two layers. The first tests build word timings by hand, pass a
 * grammar hypothesis and a free-text one to pickTranscript, and compare the chosen text and its
 * confidences. The fixture tests then run speech from a synthesiser through one
 * PocketSphinxRecognizer shared by the suite, built over the real model with a grammar for two
 * apps. There hear() carries the data: it reads the recording, feeds it in as small float buffers,
 * ends the audio and hands back the final text for comparison.
 */
#include "platform/recognition/dictation_model_folder.h"
#include "platform/recognition/pocketsphinx_recognizer.h"
#include "platform/recognition/sphinx_request.h"
#include "platform/recognition/voice_grammar.h"
#include "platform/recognition/wav_file.h"
#include "testing/recognition/espeak_recording.h"
#include "testing/recognition/flite_recording.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace zivo::platform;

namespace {

// Start and end lie on one timeline shared by both hypotheses, and both are inclusive: a word
// ending at 30 is followed by one starting at 31. Empty text stands for silence. The acoustic
// score keeps its default, so timing alone decides in tests that use only this helper.
SphinxWord word(const char* text, int start, int end) {
    return {QString::fromLatin1(text), start, end};
}

// As word(), but with an acoustic score, where a lower number is a worse fit to the sounds.
SphinxWord fitting(const char* text, int start, int end, int acoustic) {
    return {QString::fromLatin1(text), start, end, acoustic};
}

// The short form is also the tail of the long one, so a "hey zivo" has to be matched whole:
// cutting just "zivo" would leave a stray "hey" in the text.
const QStringList kWake = {QStringLiteral("hey zivo"), QStringLiteral("zivo")};

TEST(PickTranscript, TheGrammarCountsWhenTheFreeTextBearsItOut) {
    const SphinxHypothesis openMale{{word("open", 0, 30), word("male", 31, 60)}};
    const SphinxHypothesis openMail{{word("open", 0, 30), word("mail", 31, 60)}};
    const SphinxHypothesis volumeUp{{word("volume", 0, 30), word("up", 31, 60)}};
    const SphinxHypothesis wakeVolumeUp{
        {word("hey", 0, 10), word("zivo", 11, 29), word("volume", 30, 45), word("up", 46, 60)}};
    const SphinxHypothesis wakeVolume{{word("hey", 0, 10), word("zivo", 11, 29), word("volume", 30, 60)}};
    const SphinxHypothesis wakeTurnItUp{
        {word("hey", 0, 10), word("zivo", 11, 29), word("turn", 30, 40), word("it", 41, 45), word("up", 46, 60)}};
    // Agrees to exactly one pair, the command first and the free text second. Neither string
    // carries "hey zivo", though both hypotheses do, so the case that uses it also pins that the
    // wake phrase is taken off before the rules are asked.
    const SameAction turnItUp = [](const QString& command, const QString& said) {
        return command == u"volume up" && said == u"turn it up";
    };
    // Each row gives both hypotheses, the mode, the wake phrase as it was placed (empty when it
    // was not heard) and the expected pick. An empty sameAction means no local rules vouch for the
    // command. In the row "the wake phrase, then free text" the phrase covers 0 to 29, so "open"
    // at 0 to 30 is dropped as part of it and only "male" at 31 to 60 follows.
    const struct {
        const char* name;
        SphinxHypothesis grammar;
        SphinxHypothesis general;
        bool wakeMode;
        std::optional<SphinxWord> wake;
        SameAction sameAction;
        QString text;
        bool confident;
    } cases[] = {
        {"the free text heard the command", openMail, openMail, false, {}, {}, "open mail", true},
        {"the free text heard half the command", openMail, openMale, false, {}, {}, "open male", false},
        {"a command the free text did not hear", volumeUp, openMale, false, {}, {}, "open male", false},
        {"no command", {{word("", 0, 60)}}, openMale, false, {}, {}, "open male", false},
        {"wake mode without the wake phrase", openMail, openMail, true, {}, {}, "open mail", false},
        {"a command after the wake phrase",
         wakeVolumeUp,
         wakeVolumeUp,
         true,
         word("hey zivo", 0, 29),
         {},
         "hey zivo volume up",
         true},
        {"the wake phrase, then free text",
         volumeUp,
         openMale,
         true,
         word("hey zivo", 0, 29),
         {},
         "hey zivo male",
         false},
        {"a change the free text heard in part",
         wakeVolumeUp,
         wakeVolume,
         true,
         word("hey zivo", 0, 29),
         {},
         "hey zivo volume",
         false},
        {"the local rules read both as one action", wakeVolumeUp, wakeTurnItUp, true, word("hey zivo", 0, 29), turnItUp,
         "hey zivo volume up", true},
        {"the local rules read them apart",
         wakeVolumeUp,
         wakeTurnItUp,
         true,
         word("hey zivo", 0, 29),
         {},
         "hey zivo turn it up",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TranscriptPick pick = pickTranscript(c.grammar, c.general, c.wakeMode, c.wake, kWake, c.sameAction);
        EXPECT_EQ(pick.text, c.text);
        // A confident pick has one confidence per word, any other has none. "hey zivo volume up"
        // holds three spaces, so four are expected.
        EXPECT_EQ(pick.confidences.size(), c.confident ? std::size_t(pick.text.count(' ') + 1) : 0u);
    }
}

// After the wake phrase the grammar's command counts only when it explains
// the speech: a request it has no sentence for comes out as its nearest
// command with the rest taken for silence, where the free text hears words.
TEST(PickTranscript, AfterTheWakePhraseACommandThatLeavesSpeechUnexplainedGivesTheFreeText) {
    // The free text all three rows are held against: words without a real gap up to 160, then
    // silence to 200. A grammar hypothesis that is silent anywhere between 30 and 160 therefore
    // leaves heard words unexplained.
    const SphinxHypothesis remindMe{{word("hey", 0, 10), word("zivo", 11, 28), word("remind", 30, 60),
                                     word("me", 61, 70), word("to", 71, 80), word("call", 81, 120),
                                     word("mum", 121, 160), word("", 161, 200)}};
    const struct {
        const char* name;
        SphinxHypothesis grammar;
        QString text;
        bool confident;
    } cases[] = {
        // "reload" over "remind", the rest silence: 1.2 s of words unexplained.
        {"a command over the first word",
         {{word("hey", 0, 10), word("zivo", 11, 29), word("reload", 30, 60), word("", 61, 200)}},
         "hey zivo remind me to call mum",
         false},
        // Words of the command apart, a long silence between them.
        {"a command spread over the sentence",
         {{word("hey", 0, 10), word("zivo", 11, 29), word("brightness", 30, 70), word("", 71, 140),
           word("down", 141, 160), word("", 161, 200)}},
         "hey zivo remind me to call mum",
         false},
        // An app's name of many words stretched over the sentence: no silence
        // left, but the words fit the sounds worse than the free text's.
        {"a long command that fits the sounds worse",
         {{word("hey", 0, 10), word("zivo", 11, 29), fitting("open", 30, 60, -4000),
           fitting("imagemagick", 61, 120, -4000), fitting("color", 121, 160, -4000),
           fitting("depth", 161, 200, -4000)}},
         "hey zivo remind me to call mum",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No sameAction is passed, so the command has to win on timing and acoustic fit alone, and
        // in each row it must lose.
        const TranscriptPick pick = pickTranscript(c.grammar, remindMe, true, word("hey zivo", 0, 29), kWake);
        EXPECT_EQ(pick.text, c.text);
        EXPECT_EQ(pick.confidences.size(), c.confident ? std::size_t(pick.text.count(' ') + 1) : 0u);
    }
}

// The free-text model's words for the wake phrase's last sounds are not the
// request: the grammar's placement of the phrase cuts them.
// A pause no longer than a breath, where the free text placed the command's
// words differently, is no speech left unexplained.
TEST(PickTranscript, ACommandWithItsEdgesPlacedDifferentlyStaysACommand) {
    // The grammar hears silence from 30 to 55 where the free text already has "volume", a stretch
    // of 26 units. That is small beside the 70 units of silence (71 to 140) inside "brightness
    // down" in the test above, so here the command stands.
    const SphinxHypothesis grammar{{word("hey", 0, 10), word("zivo", 11, 29), word("", 30, 55), word("volume", 56, 130),
                                    word("up", 131, 160), word("", 161, 200)}};
    const SphinxHypothesis general{
        {word("hey", 0, 10), word("zivo", 11, 28), word("volume", 30, 120), word("up", 121, 165), word("", 166, 200)}};
    const TranscriptPick pick = pickTranscript(grammar, general, true, word("hey zivo", 0, 29), kWake);
    EXPECT_EQ(pick.text, QStringLiteral("hey zivo volume up"));
    EXPECT_EQ(pick.confidences.size(), 4u);
}

TEST(PickTranscript, TheFreeTextStartsWhereTheGrammarHeardTheWakePhraseEnd) {
    const SphinxHypothesis general{
        {word("hey", 0, 10), word("old", 20, 40), word("remind", 41, 70), word("me", 71, 130), word("", 131, 150)}};
    // The wake phrase handed in ends at 22, but the grammar's own "zivo" runs on to 40. "old" at
    // 20 to 40 falls inside that word and is dropped, so the request starts with "remind" at 41.
    const SphinxHypothesis grammar{
        {word("hey", 0, 10), word("zivo", 11, 40), word("reload", 41, 70), word("", 71, 150)}};
    EXPECT_EQ(pickTranscript(grammar, general, true, word("hey zivo", 0, 22), kWake).text,
              QStringLiteral("hey zivo remind me"));
}

TEST(PickTranscript, AWakeFormThatWasNotHeardIsCutFromTheFreeText) {
    const SphinxHypothesis general{{word("hey", 0, 10), word("zivo", 11, 20), word("there", 21, 30)}};
    // Wake mode with no wake phrase placed and no grammar words at all: the free text's own "hey
    // zivo" must not pass for a detection, so just "there" is left.
    EXPECT_EQ(pickTranscript({}, general, true, std::nullopt, kWake).text, QStringLiteral("there"));
}

// The real recogniser over the built model, with Mail and Files installed.
class ListeningRecognizer : public ::testing::Test {
protected:
    // Runs once for the whole suite. The cache file lives in a temporary folder that goes when
    // this function ends, so the grammar is made afresh on every run and never taken from a user's
    // cache. grammar() throws when a model file is missing.
    static void SetUpTestSuite() {
        QTemporaryDir cacheDir;
        VoiceGrammarCache cache(cacheDir.filePath(QStringLiteral("grammar.json")), dictationModelFolder());
        recognizer = new PocketSphinxRecognizer(cache.grammar({QStringLiteral("Mail"), QStringLiteral("Files")}));
    }
    static void TearDownTestSuite() { delete recognizer; }

    // What the recogniser makes of a recording played whole, then its end.
    static QString hear(const QString& wav, bool wakeMode) {
        const PcmAudio audio = readWavFile(wav);
        RequestOptions options;
        options.wakeMode = wakeMode;
        QString final;
        // The callback writes to a local by reference. The request is declared after it and so is
        // destroyed first. Partial results are passed over; if several final ones came, the last
        // would count.
        auto request =
            recognizer->startRequest(options, [&final](std::optional<RequestResult> r, std::optional<QString>) {
                if (r && r->isFinal) final = r->text;
            });
        // Samples are interleaved, so a frame is one sample per channel.
        const std::size_t frames = audio.samples.size() / std::size_t(audio.channels);
        for (std::size_t at = 0; at < frames; at += 1024) {
            // The last buffer holds what is left: 2500 frames go in as 1024, 1024 and 452.
            AudioBuffer buffer{audio.sampleRate, 1, std::min<std::size_t>(1024, frames - at), {}};
            // Takes the first channel only, to match the single channel declared in the buffer,
            // and scales 16-bit samples to floats from -1 up to just under 1.
            for (std::size_t i = 0; i < buffer.frames; ++i)
                buffer.samples.push_back(float(audio.samples[(at + i) * std::size_t(audio.channels)]) / 32768.0f);
            request->append(buffer);
        }
        request->endAudio();
        // Read straight after endAudio() with no waiting, so these tests count on the final result
        // being delivered before that call returns.
        return final;
    }

    static inline PocketSphinxRecognizer* recognizer = nullptr;
};

TEST_F(ListeningRecognizer, HearsCommandsAppsAndTheWakePhrase) {
    // Asserted rather than expected, since no row below can mean anything without a working
    // recogniser.
    ASSERT_TRUE(recognizer->requestsAvailable());
    EXPECT_TRUE(recognizer->supportsOnDevice());
    QTemporaryDir dir;
    const struct {
        const char* said;
        bool wakeMode;
        const char* heard;
    } cases[] = {
        {"hey zivo, open mail", true, "hey zivo open mail"},
        {"open files", false, "open files"},
        {"volume up", false, "volume up"},
        {"hey zivo", true, "hey zivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(hear(zivo::testing::fliteWav(dir, QString::fromLatin1(c.said)), c.wakeMode),
                  QString::fromLatin1(c.heard));
    }
}

TEST_F(ListeningRecognizer, SpeechOutsideTheGrammarIsNotForcedOntoACommand) {
    QTemporaryDir dir;
    for (const char* said : {"what a lovely day it is today", "remind me to call mum at six"}) {
        SCOPED_TRACE(said);
        const QString wav = zivo::testing::fliteWav(dir, QString::fromLatin1(said));
        // In a conversation: free text, not the nearest command.
        const QString talk = hear(wav, false);
        // Three spaces are at least four words. The exact words are left open, because the free
        // text may mishear some of them; what matters is that the sentence did not shrink to a
        // short command.
        EXPECT_GE(talk.count(QLatin1Char(' ')), 3) << talk.toStdString();
        // Waiting for the wake phrase: never a wake form.
        const QString heard = hear(wav, true);
        // Both wake forms are checked, as a text starting with "hey zivo" does not start with
        // "zivo".
        EXPECT_FALSE(heard.startsWith(QStringLiteral("hey zivo")) || heard.startsWith(QStringLiteral("zivo")))
            << heard.toStdString();
    }
}

}  // namespace

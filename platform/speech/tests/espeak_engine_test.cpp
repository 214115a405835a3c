/*
 * Exercises the shared speech engine with real synthesis: its voice list, the audio and word
 * timings of a line, the effect of the rate, and the refusal of a voice it does not have. The
 * tests need the engine's voice data, since nothing is replaced by a fake. Lengths are checked as
 * bounds rather than exact values.
 */
#include "platform/speech/espeak_engine.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace zivo::platform {
namespace {

TEST(EspeakEngine, ListsVoicesWithNameLanguageAndGender) {
    const auto voices = EspeakEngine::shared().voices();
    const auto us =
        std::find_if(voices.begin(), voices.end(), [](const EspeakVoice& v) { return v.language == "en-us"; });
    // Fatal, because the checks below dereference the iterator.
    ASSERT_NE(us, voices.end());
    EXPECT_EQ(us->name, "English (America)");
    EXPECT_FALSE(us->identifier.isEmpty());
    EXPECT_EQ(us->gender, QStringLiteral("male"));
}

TEST(EspeakEngine, SpeaksALineIntoABufferWithItsWordsInOrder) {
    const QString text = QStringLiteral("Time to call mum");
    const Synthesis out = EspeakEngine::shared().synthesize({text, {}, QStringLiteral("en-US"), {}});
    EXPECT_EQ(out.sampleRate, 22050);
    // Half of 22050 is 11025 samples.
    EXPECT_GT(out.samples.size(), size_t(out.sampleRate / 2));  // some half a second of speech at least
    // Fatal as well, so that the loop cannot index past the four expected words.
    ASSERT_EQ(out.words.size(), 4u);
    const QStringList expected = {"Time", "to", "call", "mum"};
    for (size_t i = 0; i < out.words.size(); ++i) {
        EXPECT_EQ(text.mid(out.words[i].start, out.words[i].length), expected[qsizetype(i)]) << i;
        if (i > 0) {
            EXPECT_GT(out.words[i].atMs, out.words[i - 1].atMs) << i;
        }
    }
    // Converts the last word's time into a sample index, which has to fall inside the audio; 1000
    // ms would be index 22050.
    EXPECT_LT(out.words.back().atMs * out.sampleRate / 1000, int(out.samples.size()));
}

TEST(EspeakEngine, WordOffsetsCountUtf16UnitsPastAccentsAndEmoji) {
    const QString text = QStringLiteral("Café 🙂 time");
    const Synthesis out = EspeakEngine::shared().synthesize({text, {}, {}, {}});
    ASSERT_FALSE(out.words.empty());
    // The emoji takes two UTF-16 units, so "time" starts at 8. Counting code points would give 7
    // and UTF-8 bytes 11, and either would cut out the wrong text.
    EXPECT_EQ(text.mid(out.words.front().start, out.words.front().length), "Café");
    EXPECT_EQ(text.mid(out.words.back().start, out.words.back().length), "time");
}

TEST(EspeakEngine, SlowerRateGivesLongerSpeech) {
    const QString text = QStringLiteral("one two three four five");
    // Only the rate, the second argument, differs between the two calls.
    const auto slow = EspeakEngine::shared().synthesize({text, {}, {}, espeakParametersFor(1, 0.1, 1)});
    const auto fast = EspeakEngine::shared().synthesize({text, {}, {}, espeakParametersFor(1, 0.9, 1)});
    EXPECT_GT(slow.samples.size(), fast.samples.size() * 2);
}

TEST(EspeakEngine, RefusesAnUnknownVoice) {
    // An unknown identifier has to throw rather than fall back to another voice or return empty
    // audio.
    EXPECT_THROW(EspeakEngine::shared().synthesize({QStringLiteral("hello"), QStringLiteral("no/such-voice"), {}, {}}),
                 std::runtime_error);
}

}  // namespace
}  // namespace zivo::platform

/*
 * Checks the small rules behind spoken replies and chimes: voice ids and their gender, the pick
 * among system voices, the decoding of PCM, the latency log line and the chime samples. Every test
 * feeds literal values and compares what comes back, so none depends on another or on installed
 * voices.
 */
#include "host/services/voice/rules/chime_tones.h"
#include "host/services/voice/rules/latency_line.h"
#include "host/services/voice/rules/mac_voice_pick.h"
#include "host/services/voice/rules/pcm.h"
#include "host/services/voice/rules/voice_choice.h"

#include <gtest/gtest.h>

namespace zivo::host::voice {
namespace {

TEST(VoiceChoice, AcceptsLowerCaseIdsOfOneToFortyCharacters) {
    // The last id is four runs of ten letters, exactly 40; the bad list has the same with one more
    // letter.
    for (const char* ok : {"buddy_george", "female", "a", "z_", "abcdefghijabcdefghijabcdefghijabcdefghij"}) {
        EXPECT_TRUE(ZivoVoiceChoice::isValid(QString::fromLatin1(ok))) << ok;
    }
    // The trailing newline matters because a pattern ending in "$" can match just before it.
    for (const char* bad : {"", "_george", "George", "buddy-george", "buddy george", "voice2", "buddy_george\n",
                            "abcdefghijabcdefghijabcdefghijabcdefghijk"}) {
        EXPECT_FALSE(ZivoVoiceChoice::isValid(QString::fromLatin1(bad))) << bad;
    }
}

// A given "male" or "female" wins even over the id. Anything else, "Male" included, counts as not
// given, and then only the exact id "female" is female; "buddy_lily" falls to male.
TEST(VoiceChoice, GenderIsTheGivenOneOrFemaleOnlyForTheFemaleVoice) {
    using ZivoVoiceChoice::gender;
    EXPECT_EQ(gender("buddy_george", QStringLiteral("female")), "female");
    EXPECT_EQ(gender("female", QStringLiteral("male")), "male");
    EXPECT_EQ(gender("female", std::nullopt), "female");
    EXPECT_EQ(gender("female", QStringLiteral("Male")), "female");
    EXPECT_EQ(gender("male", std::nullopt), "male");
    EXPECT_EQ(gender("buddy_lily", std::nullopt), "male");
    EXPECT_EQ(gender("buddy_lily", QStringLiteral("other")), "male");
}

using ZivoMacVoicePick::Candidate;

TEST(MacVoicePick, GenderFirstThenBritishThenQuality) {
    using ZivoMacVoicePick::best;
    const Candidate premiumMale{"premium.male", "en-GB", false, 3};
    const Candidate plainFemaleUs{"plain.female", "en-US", true, 1};
    // 1 + 10 + 40 against 3 + 20 − 40.
    EXPECT_EQ(best({premiumMale, plainFemaleUs}, true), "plain.female");
    // 3 + 20 + 40 = 63 against 1 + 10 - 40 = -29.
    EXPECT_EQ(best({premiumMale, plainFemaleUs}, false), "premium.male");
    const Candidate unknownGb{"unknown.gb", "en-GB", std::nullopt, 1};
    const Candidate enhancedUs{"enhanced.us", "en-US", std::nullopt, 2};
    // An unknown gender adds nothing, so British English decides: 1 + 20 = 21 against 2 + 10 = 12.
    EXPECT_EQ(best({enhancedUs, unknownGb}, true), "unknown.gb");
    // A tie goes to the earliest.
    const Candidate twin{"twin", "en-GB", std::nullopt, 1};
    // Both score 21; the swapped order below shows that position decides, not the identifier.
    EXPECT_EQ(best({twin, unknownGb}, false), "twin");
    EXPECT_EQ(best({unknownGb, twin}, false), "unknown.gb");
}

TEST(MacVoicePick, SkipsNonEnglishAndEloquenceVoices) {
    using ZivoMacVoicePick::best;
    EXPECT_EQ(best({}, true), std::nullopt);
    // "EN-GB" is refused because the language prefix is matched in lower case only.
    EXPECT_EQ(best({{"de", "de-DE", true, 3}, {"EN-upper", "EN-GB", true, 3}}, true), std::nullopt);
    // Both have an accepted language and the wanted gender, so only their identifiers rule them
    // out.
    EXPECT_EQ(best({{"com.apple.Eloquence.en-GB.Reed", "en-GB", false, 1},
                    {"com.apple.Speech.Synthesis.Voice.Fred", "en-US", false, 1}},
                   false),
              std::nullopt);
    // The only English voice wins with the wrong gender and a negative score, 1 + 10 - 40 = -29; a
    // better German one does not count.
    EXPECT_EQ(best({{"de", "de-DE", true, 3}, {"en", "en", false, 1}}, true), "en");
    EXPECT_EQ(Candidate({"a", "en", std::nullopt, 1}), Candidate({"a", "en", std::nullopt, 1}));
    // No known gender is not the same as male.
    EXPECT_NE(Candidate({"a", "en", std::nullopt, 1}), Candidate({"a", "en", false, 1}));
}

// Takes ints because a braced list of char would reject 0x80 and above as narrowing where char is
// signed.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values) out.append(static_cast<char>(v));
    return out;
}

TEST(PcmFloats, ReadsLittleEndianSamplesAndTheirLevel) {
    // One byte is half a sample, so the block stays empty.
    const ZivoPCM::Block none = ZivoPCM::floats(bytes({0x7f}));
    EXPECT_TRUE(none.samples.empty());
    EXPECT_EQ(none.level, 0.0);
    EXPECT_TRUE(ZivoPCM::floats({}).samples.empty());

    // -32768, 32767, 0, 16384 and a trailing odd byte.
    const ZivoPCM::Block block = ZivoPCM::floats(bytes({0x00, 0x80, 0xff, 0x7f, 0x00, 0x00, 0x00, 0x40, 0x12}));
    // Exact comparison holds because dividing by 32768, a power of two, loses nothing in a float.
    EXPECT_EQ(block.samples, (std::vector<float>{-1.0f, 32767.0f / 32768.0f, 0.0f, 0.5f}));
    // The squares add up to about 2.25, over 4 samples an RMS of 0.75; tripled that is 2.25,
    // capped at 1.
    EXPECT_EQ(block.level, 1.0);

    const ZivoPCM::Block quiet = ZivoPCM::floats(bytes({0x00, 0x08, 0x00, 0xf8}));  // ±2048
    EXPECT_EQ(quiet.samples, (std::vector<float>{0.0625f, -0.0625f}));
    // 2048 / 32768 = 0.0625, times 3; opposite signs do not cancel in the RMS.
    EXPECT_DOUBLE_EQ(quiet.level, 0.1875);
}

// Speech ended at delivery minus its silence, so the total is 600 + 650.9 ms, shown rounded as
// 1251. The wait itself is cut to whole milliseconds: 650.9 shows as 650.
TEST(LatencyLine, TimesEveryStepFromTheEndOfSpeech) {
    ReplyTimes t;
    t.deliveredAt = 100.0;
    t.deliveredSilence = 0.6509;
    t.requestedAt = 100.25;
    t.firstByteAt = 100.5005;
    t.playingAt = 100.6;
    EXPECT_EQ(latencyLine(t, false),
              "ZivoLatency speech: end of speech→first audio 1251 ms · end-of-speech wait 650 ms · "
              "utterance→speak request 250 ms · speak request→first audio byte 251 ms · first byte→playing 99 ms");
    t.firstByteAt.reset();
    t.playingAt.reset();
    EXPECT_EQ(latencyLine(t, true),
              "ZivoLatency speech (live): end of speech→first audio ? ms · end-of-speech wait 650 ms · "
              "utterance→speak request 250 ms · speak request→first audio byte ? ms · first byte→playing ? ms");
    // 100.4 - 100.25 gives the 150 ms, and the total needs no byte time: 400 + 650.9 shows as
    // 1051.
    t.playingAt = 100.4;  // measured from the request when no byte time is known
    EXPECT_EQ(latencyLine(t, false),
              "ZivoLatency speech: end of speech→first audio 1051 ms · end-of-speech wait 650 ms · "
              "utterance→speak request 250 ms · speak request→first audio byte ? ms · first byte→playing 150 ms");
}

// A delivery time of 0 means unknown, so the steps that start from it show "-", while the wait is
// printed from its own field, here 0.
TEST(LatencyLine, ShowsNoUtteranceStepsWithoutARecentDelivery) {
    ReplyTimes t;
    t.requestedAt = 50;
    t.firstByteAt = 50.1;
    t.playingAt = 50.2;
    const QString tail =
        " · utterance→speak request - ms · speak request→first audio byte 100 ms · first byte→playing 100 ms";
    EXPECT_EQ(latencyLine(t, false),
              "ZivoLatency speech: end of speech→first audio - ms · end-of-speech wait 0 ms" + tail);
    t.deliveredAt = 10;
    t.deliveredSilence = 1.3;
    // Exactly 60 s after the delivery already counts as too old; the tail stays the same because
    // both replies have 100 ms steps.
    t.requestedAt = 70;  // a minute later
    t.firstByteAt = 70.1;
    t.playingAt = 70.2;
    EXPECT_EQ(latencyLine(t, false),
              "ZivoLatency speech: end of speech→first audio - ms · end-of-speech wait 1300 ms" + tail);
}

}  // namespace
}  // namespace zivo::host::voice

namespace zivo::host::voice {
namespace {

// Widened to int before abs, since -32768 has no positive counterpart in 16 bits. The result is a
// share of full scale, 0 for an empty tone.
double peak(const std::vector<std::int16_t>& samples) {
    int most = 0;
    for (const std::int16_t s : samples) most = std::max(most, std::abs(int(s)));
    return most / 32767.0;
}

// At 48000 samples a second, 5760 are 0.12 s and 16800 are 0.35 s. The peak must lie above 0.2, so
// a silent tone fails, and may not pass 0.35. The last 200 samples, about 4 ms, must be nearly
// still.
TEST(ChimeTones, AShortPopAndALongerBuzzAtTheChimeVolume) {
    const auto pop = chimeTone(true, 48000);
    const auto buzz = chimeTone(false, 48000);
    EXPECT_EQ(pop.size(), 5760u);
    EXPECT_EQ(buzz.size(), 16800u);
    for (const auto* tone : {&pop, &buzz}) {
        EXPECT_EQ(tone->front(), 0);  // no click at the start
        EXPECT_GT(peak(*tone), 0.2);
        EXPECT_LE(peak(*tone), 0.35);
        // Dies away by the end.
        EXPECT_LT(peak(std::vector<std::int16_t>(tone->end() - 200, tone->end())), 0.05);
    }
    // A sample rate of 0 yields no samples.
    EXPECT_TRUE(chimeTone(true, 0).empty());
}

}  // namespace
}  // namespace zivo::host::voice

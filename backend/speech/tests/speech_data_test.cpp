/*
 * Checks the small data steps around speech, each on values held in memory: which requests are
 * accepted, how cache names follow from them, and how base64, PCM pieces, timings and service
 * statuses become what is passed on. No server and no cache folder is set up, and the tests share
 * no state.
 */
#include <gtest/gtest.h>

#include "backend/speech/alignment.h"
#include "backend/speech/cache_names.h"
#include "backend/speech/speech_error.h"
#include "backend/speech/speech_request.h"
#include "backend/speech/strict_base64.h"
#include "backend/speech/whole_samples.h"

namespace zivo::speech {
namespace {

using nlohmann::json;

TEST(SpeechRequest, NeedsAKnownVoiceAndOneToSixHundredCharacters) {
    EXPECT_TRUE(speechRequest("female", "Hi"));
    // Blanks around the text are kept, although a text of nothing but blanks is refused below.
    EXPECT_EQ(speechRequest("buddy_lily", "  padded  ")->text, "  padded  ");  // sent unchanged
    EXPECT_TRUE(speechRequest("male", std::string(600, 'a')));
    std::string accented;
    // Each of these letters takes two bytes in UTF-8, so 1200 bytes still pass as 600 characters.
    for (int i = 0; i < 600; ++i) accented += "\u00e9";  // characters are counted, not bytes
    EXPECT_TRUE(speechRequest("male", accented));
    EXPECT_FALSE(speechRequest("male", std::string(601, 'a')));
    EXPECT_FALSE(speechRequest("male", "   "));
    EXPECT_FALSE(speechRequest("robot", "Hi"));
    // Voice keys are matched with their case.
    EXPECT_FALSE(speechRequest("Female", "Hi"));
}

TEST(CacheNames, SameRequestMeetsSameFileAndAnyChangeAnother) {
    const auto request = *speechRequest("female", "Hello");
    const json payload = speechPayload(request, kFileModel);
    const std::string name = mp3CacheName(request.voice.stockId, payload);
    EXPECT_EQ(name, mp3CacheName(request.voice.stockId, speechPayload(*speechRequest("female", "Hello"), kFileModel)));
    EXPECT_EQ(name.size(), 24u + 4u);
    // The first character that is not lowercase hex stands at 24, so the whole stem is hex and the
    // dot follows it.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 24u);
    EXPECT_EQ(name.substr(24), ".mp3");

    json otherSettings = payload;
    // Works only while the payload's own speed is not 1.0; otherwise nothing would change and the
    // names would be equal.
    otherSettings["voice_settings"]["speed"] = 1.0;
    const auto male = *speechRequest("male", "Hello");
    // The four names change the settings, the model, the voice and the text in turn. Any one left
    // out of the name would let one request be answered with another's audio.
    for (const std::string& other :
         {mp3CacheName(request.voice.stockId, otherSettings),
          mp3CacheName(request.voice.stockId, speechPayload(request, kStreamModel)),
          mp3CacheName(male.voice.stockId, speechPayload(male, kFileModel)),
          mp3CacheName(request.voice.stockId, speechPayload(*speechRequest("female", "Hello!"), kFileModel))}) {
        EXPECT_NE(other, name);
    }
    const std::string pcm = pcmCacheName(request.voice.stockId, payload);
    // Voice and payload are the same, yet the stems differ, so the two formats are kept apart by
    // more than their extension.
    EXPECT_NE(pcm.substr(0, 24), name.substr(0, 24));
    EXPECT_EQ(pcm.substr(24), ".pcm");
    // Timings share the stem of their MP3, so the one name leads to the other.
    EXPECT_EQ(timingsName(name), name.substr(0, 24) + ".json");
}

TEST(StrictBase64, DecodesOnlyCanonicalStandardBase64) {
    EXPECT_EQ(decodeStrictBase64("SUQzBA=="), std::string("ID3\x04"));
    EXPECT_EQ(decodeStrictBase64("QUJD"), "ABC");
    EXPECT_EQ(decodeStrictBase64(""), "");
    // The first three fail on their length, the others on a character outside the alphabet. In
    // "Q===" two signs are taken as padding and the third stays in the body, where it is refused.
    for (const char* bad : {"QUJ", "QU JD", "QUJD\n", "QQ=A", "Q===", "QUJ-", "QUJ_", "=QUJ", "QUJD===="}) {
        EXPECT_FALSE(decodeStrictBase64(bad)) << bad;
    }
}

TEST(WholeSamples, OddPiecesArePassedOnAsWholeSamplesOfAtMost8192Bytes) {
    WholeSamples samples;
    std::vector<std::string> chunks;
    const auto collect = [&](std::string_view chunk) {
        chunks.emplace_back(chunk);
        return true;
    };
    // "abc" passes on "ab" and keeps "c", which "d" completes; "e" alone gives no chunk.
    samples.push("abc", collect);
    samples.push("d", collect);
    samples.push("e", collect);
    // With the "e" held back there are 20001 bytes: 8192, 8192 and 3616 are passed on, and one
    // byte waits for its other half.
    samples.push(std::string(20000, 'x'), collect);
    EXPECT_EQ(chunks, (std::vector<std::string>{"ab", "cd", "ex" + std::string(8190, 'x'), std::string(8192, 'x'),
                                                std::string(3616, 'x')}));
    // The reader going away stops the rest.
    WholeSamples stopped;
    int calls = 0;
    // The first call already returns false, so push must report that and offer no further chunk.
    EXPECT_FALSE(stopped.push(std::string(20000, 'x'), [&](std::string_view) { return ++calls < 1; }));
    EXPECT_EQ(calls, 1);
}

TEST(Alignment, CleansTheServicesTimingsOrGivesNone) {
    const json good = {{"characters", {"H", "i"}},
                       {"character_start_times_seconds", {0, 0.1}},
                       {"character_end_times_seconds", {0.1, "0.25"}}};
    // A time given as numeric text, "0.25", comes out as a number.
    const auto cleaned = cleanAlignment(good);
    ASSERT_TRUE(cleaned);
    EXPECT_EQ((*cleaned)["character_end_times_seconds"], json({0.1, 0.25}));
    EXPECT_EQ((*cleaned)["characters"], json({"H", "i"}));

    json uneven = good;
    uneven["characters"] = {"H"};
    json badTime = good;
    badTime["character_start_times_seconds"] = {0, "soon"};
    json missing = good;
    missing.erase("characters");
    // In turn: lists of unequal length, a time that is no number, a missing list, and two values
    // that are not objects.
    for (const json& bad : {uneven, badTime, missing, json::array(), json("x")}) {
        EXPECT_FALSE(cleanAlignment(bad)) << bad.dump();
    }
}

TEST(SpeechError, EachStatusGivesItsSentence) {
    EXPECT_STREQ(errorForStatus(401).what(), "ElevenLabs rejected the key or voice permissions.");
    EXPECT_STREQ(errorForStatus(403).what(), "ElevenLabs rejected the key or voice permissions.");
    EXPECT_STREQ(errorForStatus(429).what(), "ElevenLabs quota or rate limit reached.");
    EXPECT_STREQ(errorForStatus(500).what(), "ElevenLabs speech service returned an error.");
    // 404 has no sentence of its own and shares the general one with 500.
    EXPECT_STREQ(errorForStatus(404).what(), "ElevenLabs speech service returned an error.");
}

}  // namespace
}  // namespace zivo::speech

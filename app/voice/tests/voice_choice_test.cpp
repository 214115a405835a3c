/*
 * Checks how a voice is chosen for the buddy, from the gender of one voice up to the suggestions
 * for a character. Each layer is tested apart: the gender read from a voice's fields, the score,
 * the ranking with its filters, then the split into suggested and other voices with one best.
 * Small helpers build voices and reduce lists to their names, so the expected orders read as plain
 * names. The tests share no state.
 */
#include "app/voice/kid_voice_ranking.h"
#include "app/voice/voice_gender.h"
#include "app/voice/voice_suggestions.h"

#include <gtest/gtest.h>

namespace zivo::voice {
namespace {

// Leaves `cloud` false, so these count as system voices. A {} passed for an optional argument
// means absent, not empty text.
TtsVoice voice(const QString& name, const QString& locale, std::optional<QString> gender = {},
               std::optional<QString> quality = {}, std::optional<QString> identifier = {}) {
    return {.name = name, .locale = locale, .gender = gender, .quality = quality, .identifier = identifier};
}

// Gives no gender, so it has to come from the name or the id: "buddy_george" splits into "buddy"
// and "george".
TtsVoice cloud(const QString& id, const QString& name) {
    return {.cloud = true, .name = name, .locale = "en-GB", .identifier = id};
}

QStringList names(const QList<TtsVoice>& voices) {
    QStringList out;
    for (const auto& v : voices) out << v.name;
    return out;
}

TEST(VoiceGender, FromTheVoicesGenderThenItsCodeThenItsNameWords) {
    struct Case {
        TtsVoice voice;
        std::optional<QString> expected;
    };
    // The "tpf" row has no first name in it, so only the code decides: "-x-tpf" is followed by
    // "-", which ends a word. In "-x-gbclan" the letters after "gbc" prevent that, and none of the
    // words left is a known name.
    const Case cases[] = {
        {voice("Rocko", "en-US", " Female "), "female"},    // its own gender, trimmed and any case
        {voice("Samantha", "en-US", "neutral"), "female"},  // an unknown gender falls through to the name
        {voice("English (United States)", "en-US", {}, {}, "en-us-x-tpf-local"), "male"},
        {voice("English (United States)", "en-US", {}, {}, "en-us-x-sfg-local"), "female"},
        {voice("en-gb-x-gbclan", "en-GB"), std::nullopt},  // a code must end at a word boundary
        {voice("Zoe (Premium)", "en-US"), "female"},
        {voice("Rocko", "en-US"), std::nullopt},
        {voice("Daniel", "en-GB"), "male"},
        {voice("Alex and Karen", "en-US"), "male"},                          // the first name word decides
        {voice("Thomasina", "fr-FR"), std::nullopt},                         // whole words only
        {voice("Voice 2", "en-US", {}, {}, "com.apple.voice.Lee"), "male"},  // the identifier's words count
    };
    for (const Case& c : cases) EXPECT_EQ(voiceGender(c.voice), c.expected) << qPrintable(c.voice.toString());
}

TEST(KidVoiceRanking, ScoresAddUp) {
    struct Case {
        TtsVoice voice;
        const char* gender;
        int expected;
    };
    // Rows can be compared to find single parts: Ava scores 45 with "premium" and 30 with
    // "Premium", so that quality is worth 15. Kid High has 110 and Boy Girl Kid 100, so "high"
    // adds 10.
    const Case cases[] = {
        {voice("Junior", "en-US", "male"), "male", 130},
        {voice("Daniel", "en-GB"), "male", 30},
        {voice("Karen Compact", "en-AU", "female", "enhanced"), "female", 37},
        {voice("Ava", "en-US", {}, "premium"), "female", 45},
        {voice("Ava", "en-US", {}, "Premium"), "female", 30},  // quality text compared as it is
        {voice("Fred Network", "en-US", {}, "high"), "female", 5},
        {voice("Kid High", "en-US"), "male", 110},      // "high" from the name counts too
        {voice("Boy Girl Kid", "en-US"), "male", 100},  // kid words count once
    };
    for (const Case& c : cases)
        EXPECT_EQ(kidVoiceScore(c.voice, c.gender), c.expected) << qPrintable(c.voice.toString());
}

TEST(KidVoiceRanking, FiltersByLanguageAndGenderThenOrdersByScore) {
    const QList<TtsVoice> english = {voice("Samantha", "en-US"), voice("Daniel", "en-GB"),
                                     voice("Junior", "en-US", "male"), voice("Thomas", "fr-FR")};
    struct Case {
        QList<TtsVoice> voices;
        const char* gender;
        const char* language;
        QStringList expected;
    };
    // "en" takes in en-US and en-GB, while "en-gb" takes in en_GB but not en-AU. The case of the
    // language does not matter. In the Rocko and Junior row both filters find nothing, so both
    // voices stay and Junior's higher score puts it first.
    const Case cases[] = {
        {english, "male", "en", {"Junior", "Daniel"}},
        {english, "female", "EN", {"Samantha"}},
        {english, "male", "fr", {"Thomas"}},
        // No voice of the language: all voices; none of the gender: all of those.
        {{voice("Amelie", "fr-FR"), voice("Thomas", "fr_FR")}, "male", "en", {"Thomas"}},
        {{voice("Rocko", "fr-FR"), voice("Junior", "fr-FR")}, "female", "en", {"Junior", "Rocko"}},
        // "_" reads as "-"; equal scores keep their order.
        {{voice("Fred", "en_GB"), voice("Tom", "en-AU"), voice("Lee", "de-DE")}, "male", "en-gb", {"Fred"}},
        {{voice("Tom", "en-AU"), voice("Fred", "en_GB")}, "male", "en", {"Tom", "Fred"}},
        {{}, "male", "en", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(rankKidVoices(c.voices, c.gender, c.language)), c.expected) << c.gender << " " << c.language;
        const auto picked = pickKidVoice(c.voices, c.gender, c.language);
        // The pick must be the head of the ranking; mid(0, 1) of an empty list is empty, so an
        // empty ranking must give no pick.
        EXPECT_EQ(picked ? QStringList{picked->name} : QStringList{}, c.expected.mid(0, 1));
    }
}

TEST(VoiceSuggestions, CloudVoicesInTheirListedOrder) {
    const QList<TtsVoice> voices = {cloud("buddy_george", "George"), cloud("buddy_lily", "Lily"),
                                    cloud("buddy_charlie", "Charlie"), cloud("buddy_alice", "Alice")};
    // Lily stands before Alice in the input, yet Alice is suggested first, so the order comes from
    // a fixed list. The other voices keep their input order.
    const auto girl = suggestVoices(voices, BuddyCharacter::girl);
    EXPECT_EQ(names(girl.suggested), (QStringList{"Alice", "Lily"}));
    EXPECT_EQ(names(girl.others), (QStringList{"George", "Charlie"}));
    EXPECT_EQ(girl.best, voices[3]);

    const auto boy = suggestVoices(voices, BuddyCharacter::boy);
    EXPECT_EQ(names(boy.suggested), (QStringList{"George", "Charlie"}));
    EXPECT_EQ(names(boy.others), (QStringList{"Lily", "Alice"}));

    // Unlisted ids follow the listed ones, in their order; no match at all
    // makes the first voice the best.
    const QList<TtsVoice> odd = {cloud("x", "Tom"), cloud("buddy_daniel", "Daniel"), cloud("y", "Fred")};
    EXPECT_EQ(names(suggestVoices(odd, BuddyCharacter::boy).suggested), (QStringList{"Daniel", "Tom", "Fred"}));
    const auto none = suggestVoices({cloud("z", "Rocko")}, BuddyCharacter::girl);
    EXPECT_TRUE(none.suggested.isEmpty());
    EXPECT_EQ(none.best, cloud("z", "Rocko"));
}

TEST(VoiceSuggestions, SystemVoicesByTheKidRanking) {
    const QList<TtsVoice> voices = {voice("Samantha", "en-US"), voice("Daniel", "en-GB"),
                                    voice("Junior", "en-US", "male"), voice("Rocko", "en-US")};
    const auto boy = suggestVoices(voices, BuddyCharacter::boy);
    // Daniel gives no gender and is matched by name; Rocko, matching neither gender, goes to the
    // others.
    EXPECT_EQ(names(boy.suggested), (QStringList{"Junior", "Daniel"}));
    EXPECT_EQ(names(boy.others), (QStringList{"Samantha", "Rocko"}));
    EXPECT_EQ(boy.best, voices[2]);

    // A mix of cloud and system voices is ranked as system voices.
    const auto mixed = suggestVoices({cloud("buddy_alice", "Alice"), voice("Karen", "en-AU")}, BuddyCharacter::girl);
    EXPECT_EQ(names(mixed.suggested), (QStringList{"Alice", "Karen"}));
    EXPECT_EQ(mixed.best->name, "Alice");

    const auto empty = suggestVoices({}, BuddyCharacter::girl);
    EXPECT_EQ(empty, VoiceSuggestions{});
}

TEST(VoiceSuggestions, CloudVoiceIdOfEachCharacter) {
    // These are the ids that come first among the suggested cloud voices above.
    EXPECT_EQ(suggestedCloudVoiceId(BuddyCharacter::boy), "buddy_george");
    EXPECT_EQ(suggestedCloudVoiceId(BuddyCharacter::girl), "buddy_alice");
}

}  // namespace
}  // namespace zivo::voice

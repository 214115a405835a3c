/*
 * Checks the eSpeak voice list and its speech against a fake player that keeps the samples it is
 * given. Each voice test builds its own state and shares it with the player, so it can read what
 * was handed over and end a play itself. Synthesis arrives later, so the tests wait on `plays`
 * before they look at the samples.
 */
#include "platform/speech/espeak_system_voice.h"

#include "testing/qt/qt_test_support.h"
#include "testing/speech/fake_pcm_player.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zivo::platform {
namespace {

TEST(EspeakSystemVoiceTest, LanguageTagsAreWrittenTheUsualWay) {
    // Only a two-letter part straight after the language is raised: in `en-gb-x-rp` the `gb`
    // becomes `GB` but `rp` stays small, and the four letters of `latn` stay as they are.
    const std::vector<std::pair<QString, QString>> cases = {{"en-gb", "en-GB"},
                                                            {"en-us", "en-US"},
                                                            {"en", "en"},
                                                            {"en-gb-x-rp", "en-GB-x-rp"},
                                                            {"cmn-latn-pinyin", "cmn-latn-pinyin"}};
    for (const auto& [espeak, tag] : cases) EXPECT_EQ(languageTag(espeak), tag) << espeak.toStdString();
}

TEST(EspeakSystemVoiceTest, ListsEveryVoiceWithEveryVariantAndItsGender) {
    auto state = std::make_shared<FakePcmPlayer::State>();
    FakePcmPlayer player(state);
    EspeakSystemVoice voice(player);
    const std::vector<SystemVoiceInfo> voices = voice.voices();
    const auto find = [&](const QString& id) {
        return std::find_if(voices.begin(), voices.end(), [&](const SystemVoiceInfo& v) { return v.identifier == id; });
    };
    // An assert, because the next line dereferences the iterator and must not do so at the end of
    // the list.
    ASSERT_NE(find("gmw/en"), voices.end());
    EXPECT_EQ(find("gmw/en")->language, "en-GB");
    // A female variant makes the British voice female.
    const auto female = std::find_if(voices.begin(), voices.end(), [](const SystemVoiceInfo& v) {
        return v.identifier.startsWith("gmw/en+") && v.female == true;
    });
    ASSERT_NE(female, voices.end());
    EXPECT_EQ(female->language, "en-GB");
    EXPECT_TRUE(std::none_of(voices.begin(), voices.end(),
                             [](const SystemVoiceInfo& v) { return v.identifier.startsWith("mb/"); }));
}

TEST(EspeakSystemVoiceTest, SaysALineInAVariantAndFinishes) {
    auto state = std::make_shared<FakePcmPlayer::State>();
    FakePcmPlayer player(state);
    EspeakSystemVoice voice(player);
    int finished = 0;
    SystemUtterance line;
    line.text = QStringLiteral("Hello there.");
    line.voice = QStringLiteral("gmw/en+f2");
    line.rate = 0.52;
    voice.speak(line, [&] { ++finished; });
    ASSERT_TRUE(testing::waitUntil([&] { return state->plays == 1; }));
    EXPECT_GT(state->samples.size(), 1000u);
    // No error means the line was heard to its end. Nothing is pumped before the check, so the
    // handler must run within this call.
    state->done(std::nullopt);
    EXPECT_EQ(finished, 1);

    // A voice the system cannot make: the language's voice says the line.
    line.voice = QStringLiteral("gmw/no-such-voice");
    voice.speak(line, [&] { ++finished; });
    ASSERT_TRUE(testing::waitUntil([&] { return state->plays == 2; }));
    EXPECT_GT(state->samples.size(), 1000u);

    // Stopped before it is said: no end is reported.
    voice.stop();
    voice.speak(line, [&] { ++finished; });
    voice.stop();
    // Leaves time for a late synthesis to show up. `finished` still counts the first line only, as
    // the second was stopped before its `done` was called.
    testing::pumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(state->plays, 2);
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace zivo::platform

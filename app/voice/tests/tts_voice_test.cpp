/*
 * Checks the two directions of a voice's platform form. Reading runs from a table that pairs a
 * variant with the voice it should give, or none. Writing starts from a voice with a gender but no
 * identifier and then adds one.
 */
#include "app/voice/tts_voice.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace zivo::voice {
namespace {

TEST(TtsVoice, FromPlatformTakesMapsWithTextNameAndLocale) {
    struct Case {
        QVariant value;
        std::optional<TtsVoice> expected;
    };
    // Types are not converted: a name of 5 is refused although a QVariant could turn it into text.
    // An unknown key such as "extra" is ignored.
    const Case cases[] = {
        {QVariantMap{{"name", "Karen"}, {"locale", "en-AU"}}, TtsVoice{.name = "Karen", .locale = "en-AU"}},
        {QVariantMap{{"name", "Karen"},
                     {"locale", "en-AU"},
                     {"gender", "female"},
                     {"quality", "enhanced"},
                     {"identifier", "com.k"},
                     {"extra", 3}},
         TtsVoice{
             .name = "Karen", .locale = "en-AU", .gender = "female", .quality = "enhanced", .identifier = "com.k"}},
        {QVariantMap{{"name", "Karen"}}, std::nullopt},
        {QVariantMap{{"name", 5}, {"locale", "en-AU"}}, std::nullopt},
        {QVariantMap{{"name", "Karen"}, {"locale", "en-AU"}, {"gender", 1}}, std::nullopt},
        {QVariantMap{{"name", "Karen"}, {"locale", "en-AU"}, {"identifier", QVariantList{}}}, std::nullopt},
        {QVariant(QStringLiteral("Karen")), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TtsVoice::fromPlatform(c.value), c.expected) << qPrintable(c.value.toString());
}

TEST(TtsVoice, ToPlatformAndText) {
    const TtsVoice plain{.name = "Daniel", .locale = "en-GB", .gender = "male"};
    // The gender is set but does not reach the map, and the absent identifier leaves no key at
    // all.
    EXPECT_EQ(plain.toPlatform(), (QMap<QString, QString>{{"name", "Daniel"}, {"locale", "en-GB"}}));
    TtsVoice withId = plain;
    withId.identifier = "gmw/en";
    EXPECT_EQ(withId.toPlatform().value("identifier"), "gmw/en");
    EXPECT_EQ(plain.toString(), "TtsVoice(Daniel, en-GB)");
}

}  // namespace
}  // namespace zivo::voice

/*
 * Pins down what the voice picker shows for a given voice list, stored choice and character: the
 * subtitle of the settings row and the rows of the open picker. Two helpers build voices of the
 * two kinds, cloud ones with an identifier and system ones with just a name and locale, and the
 * tests pass them straight to the model functions. Where a suggestion matters, the test asks
 * suggestVoices() for it, so the expected texts follow the ranking instead of fixing a name.
 */
#include "app/my_buddy/voice_picker_model.h"

#include "app/voice/voice_suggestions.h"

#include <gtest/gtest.h>

namespace zivo::my_buddy {
namespace {

using voice::TtsVoice;

// Designated initializers must follow the order in which TtsVoice declares its fields, which is
// why detail and cloud come before name here.
TtsVoice cloud(const QString& id, const QString& name, const QString& gender, const QString& detail) {
    return TtsVoice{
        .detail = detail, .cloud = true, .name = name, .locale = "en-GB", .gender = gender, .identifier = id};
}

TtsVoice system(const QString& name, const QString& locale) {
    return TtsVoice{.name = name, .locale = locale};
}

// The order matters, as the subtitle test reaches George as voices[1]. value(0) gives an empty
// string where an id list is empty, while at(0) would assert.
QList<TtsVoice> cloudVoices() {
    QList<TtsVoice> voices;
    const QStringList girls = voice::cloudVoiceIds("female");
    const QStringList boys = voice::cloudVoiceIds("male");
    voices << cloud(girls.value(0), "Lily", "female", "British · Warm")
           << cloud(boys.value(0), "George", "male", "British · Cheeky");
    return voices;
}

TEST(VoicePickerModel, TheVoiceRowSubtitleFollowsFourRules) {
    const QList<TtsVoice> voices = cloudVoices();
    const auto best = voice::suggestVoices(voices, BuddyCharacter::boy).best;
    ASSERT_TRUE(best);
    // The chosen voice, by its key.
    EXPECT_EQ(voiceRowSubtitle(voices, voiceKey(voices[1]), BuddyCharacter::boy), "George · British · Cheeky");
    // No choice: the suggestion, marked as the cloud's when every voice is.
    EXPECT_EQ(voiceRowSubtitle(voices, std::nullopt, BuddyCharacter::boy), best->name + " (suggested) · ElevenLabs");
    // No voices at all, or none to suggest.
    EXPECT_EQ(voiceRowSubtitle({}, std::nullopt, BuddyCharacter::girl), "Automatic (kid-style)");
    // A choice that no offered voice has: the stored key itself.
    EXPECT_EQ(voiceRowSubtitle(voices, QStringLiteral("gone_voice"), BuddyCharacter::girl), "gone_voice");
    // A system voice is shown with its locale.
    EXPECT_EQ(voiceRowSubtitle({system("Alba", "en_GB")}, QStringLiteral("Alba"), BuddyCharacter::girl),
              "Alba · en_GB");
}

// Puts a star after the name of a selected row, so one list comparison checks the order and the
// selection together.
QStringList names(const QList<VoicePickerRow>& rows) {
    QStringList out;
    for (const VoicePickerRow& row : rows) out << row.name + (row.selected ? "*" : "");
    return out;
}

TEST(VoicePickerModel, AnAllCloudListPreselectsTheBestAndOffersPreviews) {
    const QList<TtsVoice> voices = cloudVoices();
    const QList<VoicePickerRow> rows = voicePickerRows(voices, std::nullopt, BuddyCharacter::girl, "Pip");
    const auto best = voice::suggestVoices(voices, BuddyCharacter::girl).best;
    ASSERT_TRUE(best);
    // Has to stop the test on failure, since rows[0] and rows[1] are read next.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[0].kind, VoicePickerRow::Kind::note);
    EXPECT_EQ(rows[1].name, "voice-use-suggested");
    EXPECT_EQ(rows[1].subtitle, best->name + ", picked for a girl");
    EXPECT_EQ(rows[1].choice, QString());
    EXPECT_TRUE(names(rows).contains("voice-" + voiceKey(*best) + "*")) << names(rows).join(' ').toStdString();
    for (const VoicePickerRow& row : rows) {
        if (row.kind == VoicePickerRow::Kind::header && row.name == "voices-suggested-header") {
            EXPECT_EQ(row.title, "Suggested for Pip");
        }
        if (row.kind == VoicePickerRow::Kind::voice) {
            EXPECT_EQ(row.previewName, "preview-" + *row.voice->identifier);
            EXPECT_EQ(row.choice, voiceKey(*row.voice));
        }
    }
}

TEST(VoicePickerModel, SystemVoicesAreNeverPreselectedNorPreviewed) {
    const QList<TtsVoice> voices{system("Alba", "en_GB"), system("Bruno", "de_DE")};
    const QList<VoicePickerRow> rows = voicePickerRows(voices, QStringLiteral("Bruno"), BuddyCharacter::boy, "Pip");
    EXPECT_NE(rows[0].kind, VoicePickerRow::Kind::note);
    EXPECT_FALSE(rows[0].selected);  // "Use suggested voice" while a voice is chosen
    // Collecting the names makes a second selected row fail too: the stored choice Bruno must be
    // the only one marked, with Alba left unmarked.
    QStringList selected;
    for (const VoicePickerRow& row : rows) {
        if (row.selected) selected << row.name;
        EXPECT_FALSE(row.previewName);
    }
    EXPECT_EQ(selected, QStringList{"voice-Bruno"});
}

TEST(VoicePickerModel, AnEmptyListSaysSoUnderTheSuggestedVoice) {
    const QList<VoicePickerRow> rows = voicePickerRows({}, std::nullopt, BuddyCharacter::boy, "Pip");
    // With no choice stored the suggestion row carries the star, even though there is no voice to
    // suggest and its subtitle falls back to the automatic wording.
    EXPECT_EQ(names(rows), QStringList({"voice-use-suggested*", "voices-empty"}));
    EXPECT_EQ(rows[0].subtitle, "Automatic (kid-style)");
    EXPECT_EQ(rows[1].title, "No other voices found");
}

}  // namespace
}  // namespace zivo::my_buddy

#pragma once

#include "app/settings/buddy_settings.h"
#include "app/voice/tts_voice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zivo::voice {

// What the voice picker offers for a character: the voices of its gender in
// their best order, the rest as given, and the one to preselect.
struct VoiceSuggestions {
    QList<TtsVoice> suggested;
    QList<TtsVoice> others;
    std::optional<TtsVoice> best;

    bool operator==(const VoiceSuggestions&) const = default;
};

// "female" for girl, "male" for boy.
QString characterGender(BuddyCharacter character);
// The buddy's cloud voice ids of a gender, the default first.
QStringList cloudVoiceIds(const QString& gender);
// The default cloud voice of the character's gender.
QString suggestedCloudVoiceId(BuddyCharacter character);

VoiceSuggestions suggestVoices(const QList<TtsVoice>& voices, BuddyCharacter character);

}  // namespace zivo::voice

#pragma once

#include "app/base/json_value.h"
#include "app/settings/buddy_settings.h"
#include "app/voice/tts_voice.h"

#include <QList>
#include <QString>

#include <optional>

namespace zivo::voice {

// One of the buddy's cloud voices, as the backend lists them.
struct CloudVoice {
    QString id;  // "buddy_" and a name
    QString name;
    QString accent;
    QString description;
    std::optional<QString> gender;  // "male" or "female"
    std::optional<QString> age;

    // The record as the voice pickers show it: "en-GB" for a British accent,
    // the accent and description as its detail line.
    TtsVoice asTtsVoice() const;
    bool operator==(const CloudVoice&) const = default;
};

// The five voices the backend offers, in its order: the fallback list and the
// list for gender and name look-ups.
const QList<CloudVoice>& builtInCloudVoices();

// The backend's answer to GET /speech/buddy/voices: every map entry with a
// text id, the default first; empty unless `voices` is a list.
QList<CloudVoice> cloudVoicesFromAnswer(const Json& answer);

// The voice the host is told to use for these settings: the settings' own
// cloud voice, else the character's default; its gender from the built-in
// list, else the character's.
struct SharedVoice {
    QString gender;
    QString voiceId;
};
SharedVoice sharedVoice(const BuddySettings& settings);
// The built-in name of that voice, else "your buddy’s voice".
QString sharedVoiceName(const BuddySettings& settings);
// The settings' voice id when it is a cloud voice, else the character's default.
QString cloudVoiceFor(const BuddySettings& settings);
// The first gender given for the id in `voices`, then in the built-in list.
std::optional<QString> cloudVoiceGender(const QString& id, const QList<CloudVoice>& voices);

}  // namespace zivo::voice

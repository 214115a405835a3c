#pragma once

#include "app/settings/buddy_settings.h"
#include "app/voice/tts_voice.h"

#include <QList>
#include <QString>

#include <optional>

namespace zivo::my_buddy {

// The key the settings keep for a voice: a cloud voice's identifier (its
// name when it has none), a system voice's name.
QString voiceKey(const voice::TtsVoice& voice);
// The line under a voice's name: a cloud voice's description, else its locale.
QString voiceDetail(const voice::TtsVoice& voice);
// Not empty and every voice a cloud voice.
bool allCloud(const QList<voice::TtsVoice>& voices);

// The voice row's subtitle on the My Buddy screen.
QString voiceRowSubtitle(const QList<voice::TtsVoice>& voices, const std::optional<QString>& voiceId,
                         BuddyCharacter character);

// One line of the voice picker, in order.
struct VoicePickerRow {
    enum class Kind { note, useSuggested, empty, header, voice };
    Kind kind;
    // The object name of the line ("voice-use-suggested", "voice-" + key ...).
    QString name;
    QString title;
    QString subtitle{};
    bool selected = false;
    // What tapping the line chooses: the empty text for the suggested voice.
    std::optional<QString> choice{};
    // Cloud voices: the name of their "Preview" button and the voice it plays.
    std::optional<QString> previewName{};
    std::optional<voice::TtsVoice> voice{};
};

QList<VoicePickerRow> voicePickerRows(const QList<voice::TtsVoice>& voices, const std::optional<QString>& voiceId,
                                      BuddyCharacter character, const QString& buddyName);

}  // namespace zivo::my_buddy

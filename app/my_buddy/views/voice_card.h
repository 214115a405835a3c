#pragma once

#include "app/my_buddy/views/my_buddy_card_parts.h"
#include "app/voice/tts_voice.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QSlider;

namespace zivo::my_buddy {

class RowButton;

// "Voice & sounds": reading reminders out loud, the sounds, the voice (its
// row opens the picker), the volume and a preview.
class VoiceCard final : public QWidget {
public:
    // `voices` are the screen's, once it has listed them.
    VoiceCard(BuddyCardLinks links, const std::optional<QList<voice::TtsVoice>>& voices,
              std::function<void()> pickVoice);

    void showSettings(const BuddySettings& settings);

private:
    BuddyCardLinks links_;
    const std::optional<QList<voice::TtsVoice>>& voices_;
    QAbstractButton* voiceOn_ = nullptr;
    QAbstractButton* soundsOn_ = nullptr;
    RowButton* voiceRow_ = nullptr;
    QSlider* volume_ = nullptr;
    QLabel* volumeValue_ = nullptr;
};

}  // namespace zivo::my_buddy

/*
 * Lays out the voice and sound controls in one column and ties them to the settings in both
 * directions. A change by the user goes out through links_.write as a patch naming one field, and
 * showSettings brings the settings back into the controls. The controls start off and without
 * values, so showSettings has to run before the card shows anything true.
 */
#include "app/my_buddy/views/voice_card.h"

#include "app/base/background_task.h"
#include "app/my_buddy/buddy_screen_wording.h"
#include "app/my_buddy/views/screen_parts.h"
#include "app/my_buddy/voice_picker_model.h"
#include "app/ui/label.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace zivo::my_buddy {

// voices_ is a reference to the caller's optional, not a copy. It must outlive the card, and a
// list that arrives later is seen at the next showSettings.
VoiceCard::VoiceCard(BuddyCardLinks links, const std::optional<QList<voice::TtsVoice>>& voices,
                     std::function<void()> pickVoice)
    : links_(std::move(links)), voices_(voices) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* voiceOnRow = new ui::SwitchRow(QStringLiteral("Read reminders out loud"), {}, false,
                                         toggleStyle(QStringLiteral("voice-on"), links_.services.theme));
    voiceOn_ = voiceOnRow->control();
    // toggled also fires when code changes the box, which is why showSettings blocks it.
    connect(voiceOn_, &QAbstractButton::toggled, this,
            [this](bool on) { links_.write({.voiceOn = on}, QStringLiteral("voice")); });
    column->addWidget(voiceOnRow);
    auto* soundsOnRow = new ui::SwitchRow(QStringLiteral("Notification sounds"), {}, false,
                                          toggleStyle(QStringLiteral("sounds-on"), links_.services.theme));
    soundsOn_ = soundsOnRow->control();
    connect(soundsOn_, &QAbstractButton::toggled, this,
            [this](bool on) { links_.write({.soundsOn = on}, QStringLiteral("sounds")); });
    column->addWidget(soundsOnRow);
    voiceRow_ = new RowButton(QStringLiteral("voice-picker"), links_.services.theme);
    connect(voiceRow_, &QPushButton::clicked, this, std::move(pickVoice));
    column->addWidget(voiceRow_);
    volume_ = stepSlider(QStringLiteral("volume"), slider::kVolumeSteps);
    volume_->setAccessibleName(QStringLiteral("Volume"));
    volumeValue_ = ui::label(QString(), {.pixelSize = 13, .weight = QFont::Bold});
    volumeValue_->setObjectName(QStringLiteral("volume-value"));
    // The slider counts whole steps, so volumeAt turns a step into a volume before it is written.
    // The figure beside it is not touched here; showSettings sets it.
    connect(volume_, &QSlider::valueChanged, this,
            [this](int step) { links_.write({.volume = slider::volumeAt(step)}, QStringLiteral("volume")); });
    column->addWidget(sliderRow(ui::label(QStringLiteral("Volume"), {.pixelSize = 14, .weight = QFont::DemiBold}),
                                volume_, volumeValue_));
    auto* preview = new QPushButton(QStringLiteral("▶ Preview voice"));
    preview->setObjectName(QStringLiteral("voice-preview"));
    // Names the button without the triangle that its text starts with.
    preview->setAccessibleName(QStringLiteral("Preview voice"));
    preview->setProperty("outlined", true);
    connect(preview, &QPushButton::clicked, this,
            [this] { runInBackground(links_.services.speaker.preview(), QStringLiteral("voice preview")); });
    column->addWidget(preview, 0, Qt::AlignLeft);
}

void VoiceCard::showSettings(const BuddySettings& settings) {
    {
        // Without the blockers, setting the controls would write the settings straight back, and a
        // volume lying between two steps would be replaced by that of its step. They end with this
        // block.
        const QSignalBlocker a(voiceOn_), b(soundsOn_), c(volume_);
        voiceOn_->setChecked(settings.voiceOn());
        soundsOn_->setChecked(settings.soundsOn());
        volume_->setValue(slider::volumeStep(settings.volume()));
    }
    // Until the voices are listed, the subtitle is worked out from an empty list.
    voiceRow_->setLines(QStringLiteral("Voice  ›"), voiceRowSubtitle(voices_.value_or(QList<voice::TtsVoice>()),
                                                                     settings.voiceId(), settings.character()));
    // Uses the stored volume itself, not the slider's step.
    volumeValue_->setText(volumeLabel(settings.volume()));
}

}  // namespace zivo::my_buddy

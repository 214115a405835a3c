#pragma once

#include "app/home/views/workspace_panel.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace zivo::ui {
class SwitchRow;
}

namespace zivo::home {

class LiveTranscript;

// Makes the keys card; the card calls `onChanged` after each of its actions
// that ended while it was shown.
using KeysCardFactory = std::function<QWidget*(std::function<void()> onChanged)>;

// The voice room: the companion, the helpers, what to say, the voice's
// preferences and, while its section is open, the keys card.
class VoicePanel final : public WorkspacePanel {
public:
    explicit VoicePanel(WorkspaceModel& model, KeysCardFactory keysCard = {}, QWidget* parent = nullptr);
    void refresh() override;

private:
    // The card lives only while its section is open.
    void showKeysCard(bool open);

    QWidget* character_;
    QLabel* headline_;
    QLabel* subline_;
    LiveTranscript* transcript_;
    QLabel* hub_;
    QWidget* helpers_;
    QString helpersShown_;
    ui::SwitchRow* ai_;
    QPushButton* readAll_;
    QPushButton* macPermissions_;
    ui::SwitchRow* live_;
    ui::SwitchRow* bargeIn_;
    ui::SwitchRow* speakReplies_;
    ui::SwitchRow* privateSpeech_;
    ui::SwitchRow* hud_;
    ui::SwitchRow* login_;
    QPushButton* preview_;
    KeysCardFactory makeKeysCard_;
    QWidget* keys_;
    QPointer<QWidget> keysCard_;
};

}  // namespace zivo::home

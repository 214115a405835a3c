#pragma once

#include "app/home/views/workspace_panel.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zivo::ui {
class IconButton;
class SwitchRow;
}  // namespace zivo::ui

namespace zivo::home {

class LiveTranscript;

// Always on top and mute.
class WindowPanel final : public WorkspacePanel {
public:
    explicit WindowPanel(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    ui::SwitchRow* onTop_;
    ui::SwitchRow* mute_;
};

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

    class ZivoCharacterHost;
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

// The devices room: phones and the Bluetooth link, computer controls, demo devices.
class DevicePanel final : public WorkspacePanel {
public:
    explicit DevicePanel(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    QPushButton* add_;
    QLabel* hint_;
    QVBoxLayout* peers_;
    QString peersShown_;
    QPushButton* stopWiFi_;
    QLabel* macStatus_;
    ui::IconButton* checkMac_;
    QLabel* accessibility_;
    QPushButton* accessibilityButton_;
    QLabel* accessibilitySteps_;
    QVBoxLayout* demo_;
    QString demoShown_;
};

// The home room's strip: how many devices are linked, add and manage.
class CompactDevices final : public WorkspacePanel {
public:
    explicit CompactDevices(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    QLabel* count_;
    ui::IconButton* add_;
};

}  // namespace zivo::home

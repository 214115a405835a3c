/*
 * Declares a workspace panel that keeps pointers to just those widgets and layouts its refresh()
 * has to update.
 */
#pragma once

#include "app/home/views/workspace_panel.h"

#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zivo::ui {
class IconButton;
}

namespace zivo::home {

// The devices room: phones and the Bluetooth link, computer controls, demo devices.
class DevicePanel final : public WorkspacePanel {
public:
    explicit DevicePanel(WorkspaceModel& model, QWidget* parent = nullptr);
    void refresh() override;

private:
    QPushButton* add_;
    QLabel* hint_;
    QVBoxLayout* peers_;
    // Key of the rows now in peers_; an equal key means they are left alone.
    QString peersShown_;
    QPushButton* stopWiFi_;
    QLabel* macStatus_;
    ui::IconButton* checkMac_;
    QLabel* accessibility_;
    QPushButton* accessibilityButton_;
    QLabel* accessibilitySteps_;
    QVBoxLayout* demo_;
    // The same for demo_, with the busy state included.
    QString demoShown_;
};

}  // namespace zivo::home

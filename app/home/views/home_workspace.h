#pragma once

#include "app/home/rooms.h"
#include "platform/appearance/appearance.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QProgressBar;
class QScrollArea;
class QTimer;

namespace zivo::devices {
class AddDeviceSheet;
}
namespace zivo::permissions {
class PermissionGate;
}

namespace zivo::home {

class WorkspaceModel;
class WorkspaceHeader;
class WorkspacePanel;
class RoomPillBar;
class CommandPanel;

// The workspace inside the organic window: the header, the room bar, the
// current room and a thin busy bar, laid out from the width it gets.
// Rooms are made afresh when the room, the width class or the theme
// changes; their panels look again after every change of state.
class HomeWorkspace final : public QWidget {
public:
    explicit HomeWorkspace(WorkspaceModel& model, QWidget* parent = nullptr);

    // The checklist shown in place of the rooms while the gate holds the
    // user; both its buttons call `close`.
    void setPermissionChecklist(permissions::PermissionGate& gate, std::function<void()> close);

    // What a room is made for: the theme and whether the window is narrow.
    struct RoomLook {
        bool dark = false;
        bool compact = false;
    };
    // Makes a room's content, framed as the room table says; without it, or
    // while it makes none, the room shows its placeholder. The workspace
    // makes its own rooms; the rooms over the app's other services are
    // handed in by whoever starts the window.
    using RoomFactory = std::function<QWidget*(RoomLook look)>;
    void setRoom(const QString& id, RoomFactory make);
    // Makes the keys card of the voice room's "API keys & background
    // helper" section; without it the section stays empty.
    void setKeysCard(std::function<QWidget*(std::function<void()> onChanged)> make);

    // Follows the desktop's motion setting: the "Heard" dots of the rooms
    // pulse only while it allows animations.
    void followAppearance(const platform::PlatformAppearance& appearance);

    RoomPillBar* roomBar() const { return bar_; }
    // The home room's command panel while it is shown.
    CommandPanel* commandPanel() const { return command_; }
    void showMessage(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The room scrolls to what has the keyboard.
    void keepFocusInSight();
    void refresh();
    void applyMotion();
    void layoutBody(bool force);
    QWidget* buildRoom(const QString& id, bool compact);
    RoomBadges badges() const;
    QWidget* notesRoom(bool compact);
    QWidget* skillsRoom();
    QWidget* devicesRoom();
    QWidget* voiceRoom();
    QWidget* homeRoom(bool compact);
    template <class Panel>
    Panel* track(Panel* panel);

    WorkspaceModel& model_;
    WorkspaceHeader* header_;
    QWidget* barSlot_;
    RoomPillBar* bar_ = nullptr;
    QScrollArea* bodyScroll_ = nullptr;
    QWidget* bodyHost_;
    QPointer<QWidget> body_;
    CommandPanel* command_ = nullptr;              // in the home room only
    QPointer<devices::AddDeviceSheet> addDevice_;  // while the devices room adds one
    permissions::PermissionGate* permissionGate_ = nullptr;
    std::function<void()> closePermissions_;
    std::map<QString, RoomFactory> rooms_;
    std::function<QWidget*(std::function<void()>)> keysCard_;
    std::vector<QPointer<WorkspacePanel>> panels_;
    QProgressBar* busy_;
    QLabel* snack_;
    QTimer* snackTimer_;
    QString builtRoom_;
    bool builtCompact_ = false, builtLow_ = false, builtGated_ = false, builtAdding_ = false, builtDark_ = false;
    bool built_ = false;
    const platform::PlatformAppearance* appearance_ = nullptr;
};

}  // namespace zivo::home

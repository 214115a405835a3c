#pragma once

#include "platform/appearance/appearance.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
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

    // Makes the reminders room's content in the theme asked for; without it,
    // or while it makes none, the room shows its placeholder.
    using RoomFactory = std::function<QWidget*(bool dark)>;
    void setRemindersRoom(RoomFactory make);
    // The same for the My Buddy and wardrobe rooms.
    void setBuddyRooms(RoomFactory buddy, RoomFactory wardrobe);
    // The same for the Memory room.
    void setMemoryRoom(RoomFactory make);
    // The same for the Mail room.
    void setMailRoom(RoomFactory make);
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
    RoomFactory remindersRoom_;
    RoomFactory buddyRoom_, wardrobeRoom_, memoryRoom_, mailRoom_;
    std::function<QWidget*(std::function<void()>)> keysCard_;
    std::vector<QPointer<WorkspacePanel>> panels_;
    QProgressBar* busy_;
    QLabel* snack_;
    QTimer* snackTimer_;
    QString builtRoom_;
    bool builtCompact_ = false, builtGated_ = false, builtAdding_ = false, builtDark_ = false;
    bool built_ = false;
    const platform::PlatformAppearance* appearance_ = nullptr;
};

}  // namespace zivo::home

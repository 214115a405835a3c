#pragma once

#include "app/desktop/native_event.h"
#include "app/main/reminders/reminder_delivery.h"
#include "app/main/reminders/zivo_services.h"

#include <QObject>

#include <optional>
#include <utility>

namespace zivo::reminders {

// Keeps the host's menu (with how many changes the disk has not taken, which
// its Quit asks about), the buddy's visibility and the speaker in step with
// the store, answers the menu's reminder actions, reconciles the schedule
// whenever the app comes back to the front, and makes the store's last save
// when the app ends or the desktop session asks it to save its data.
class PlatformGlue : public QObject {
    Q_OBJECT
public:
    PlatformGlue(ZivoServices& services, ReminderDelivery& delivery);
    ~PlatformGlue() override;

    // Follows the app's state (when there is a GUI application), the reminder
    // list, the settings and the menu; then sends the current state once.
    void start();

    // Only the active state counts: the app was resumed.
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    // Reloads the document and reconciles; a resume that arrives while one
    // runs starts nothing. Never fails: a failure is logged.
    QCoro::Task<void> resume();

private:
    void onReminders();
    void onSettings();
    void onSaveState();
    // Waits for the store's last save: the app is about to end.
    void lastSave();
    void onMenu(const desktop::MenuActionEvent& event);

    ZivoServices& services_;
    ReminderDelivery& delivery_;
    int remindersSubscription_ = 0;
    int settingsSubscription_ = 0;
    int saveSubscription_ = 0;
    // What the host was last told of the unsaved changes.
    std::pair<int, QString> toldUnsaved_{0, QString()};
    int menuSubscription_ = 0;
    std::optional<BuddySettings> lastSettings_;
    bool resuming_ = false;
};

}  // namespace zivo::reminders

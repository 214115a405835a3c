#pragma once

#include "channels/native_payloads.h"
#include "engine/encodable_value.h"
#include "engine/engine.h"
#include "engine/method_channel.h"
#include "host/defaults/host_defaults.h"
#include "host/panels/buddy_strip_controller.h"
#include "host/panels/desktop_system.h"
#include "host/panels/entrance_overlay_controller.h"
#include "host/panels/reminder_popup_controller.h"
#include "host/panels/rules/panel_geometry.h"
#include "host/panels/rules/screen_rect.h"
#include "host/services/desktop/context_menu.h"
#include "host/services/desktop/login_item.h"
#include "host/services/desktop/notification_proxy.h"
#include "platform/speech/system_voice.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::host::desktop {

// What the bridge reaches outside itself, so tests can swap each part.
struct DesktopServices {
    panels::DesktopSystem system;
    HostDefaults* defaults = nullptr;
    LoginItem* loginItem = nullptr;
    ContextMenu* contextMenu = nullptr;
    // Where the answers to notifications arrive; the proxy goes in front of its delegate.
    platform::NotificationCentre* notifications = nullptr;
    // The bridge's own system voice for `speak`; none answers false.
    platform::SystemVoice* voice = nullptr;
};

// The host's end of `zivo/native`: the desktop outside the main window (the
// three panels, the buddy's home, the displays, the menu's reminders, the
// taskbar entry, the login item), and the host's events for the app, held
// until the app says it is ready.
class ZivoDesktop : public QObject {
    Q_OBJECT
public:
    static inline const QString buddyVisibleKey = QStringLiteral("zivo.buddyVisible");
    static inline const QString buddyHomeKey = QStringLiteral("zivo.buddyHome");
    static inline const QString showDockIconKey = QStringLiteral("zivo.showDockIcon");

    explicit ZivoDesktop(DesktopServices services);
    ~ZivoDesktop() override;

    // Creates the channel on the engine's messenger; done once, at start-up.
    void attach(engine::Engine& engine, QWidget& mainWindow);
    // Brings the main window forward; set by the main window after attach.
    std::function<void()> showMainWindowHandler;

    // A status-bar menu choice: "toggleBuddy", "addReminder", "myBuddy" or
    // "openReminder" with the reminder's id.
    void menuAction(const QString& action, const std::optional<QString>& reminderId = std::nullopt);
    bool buddyVisible() const;

    // While the main window steps aside the strip stays at the normal level,
    // also one made meanwhile.
    bool steppingAside() const { return steppingAside_; }
    void setSteppingAside(bool stepping);
    // Where the main window's own buttons are on screen, none while it is
    // hidden: the strip leaves clicks there to them, also one made meanwhile.
    void setMainWindowButtons(std::vector<ScreenRect> areas);
    const std::vector<channels::native::MenuReminder>& menuReminders() const { return menuReminders_; }
    // What the app last said of the changes its reminders document lacks.
    const channels::native::UnsavedChanges& unsavedChanges() const { return unsavedChanges_; }

    // Sends an event to the app, or holds it until the app is ready. Always
    // on a later turn of the event loop.
    void emitEvent(const char* method, engine::EncodableMap args);

    panels::BuddyStripController* strip() const { return strip_.get(); }
    panels::ReminderPopupController* popup() const { return popup_.get(); }
    panels::EntranceOverlayController* entrance() const { return entrance_.get(); }
    ZivoNotificationProxy* notificationProxy() const { return notificationProxy_.get(); }

private:
    using Result = std::unique_ptr<engine::MethodResult>;
    using Handler = void (ZivoDesktop::*)(const engine::EncodableMap& args, Result result);
    struct Row {
        const char* method;
        Handler handler;
    };
    static const std::vector<Row>& table();

    void dispatch(const engine::MethodCall& call, Result result);
    bool enableMultiView();
    void setBuddyVisible(bool visible);
    void showMainWindow();

    void ready(const engine::EncodableMap& args, Result result);
    void attachDesktopViews(const engine::EncodableMap& args, Result result);
    void setBuddyVisibleCall(const engine::EncodableMap& args, Result result);
    void getBuddyVisible(const engine::EncodableMap& args, Result result);
    void setBuddyHitRect(const engine::EncodableMap& args, Result result);
    void setPopupHitRects(const engine::EncodableMap& args, Result result);
    void showReminderPopup(const engine::EncodableMap& args, Result result);
    void hidePopup(const engine::EncodableMap& args, Result result);
    void showEntranceOverlay(const engine::EncodableMap& args, Result result);
    void hideEntranceOverlay(const engine::EncodableMap& args, Result result);
    void showBuddyOverlay(const engine::EncodableMap& args, Result result);
    void setBuddyDragging(const engine::EncodableMap& args, Result result);
    void getDisplays(const engine::EncodableMap& args, Result result);
    void getBuddyHome(const engine::EncodableMap& args, Result result);
    void setBuddyHome(const engine::EncodableMap& args, Result result);
    void buddyLog(const engine::EncodableMap& args, Result result);
    void setBuddyPanel(const engine::EncodableMap& args, Result result);
    void showContextMenu(const engine::EncodableMap& args, Result result);
    void setMenuReminders(const engine::EncodableMap& args, Result result);
    void setUnsavedChanges(const engine::EncodableMap& args, Result result);
    void setDockIcon(const engine::EncodableMap& args, Result result);
    void getDockIcon(const engine::EncodableMap& args, Result result);
    void getLaunchAtLogin(const engine::EncodableMap& args, Result result);
    void setLaunchAtLogin(const engine::EncodableMap& args, Result result);
    void speak(const engine::EncodableMap& args, Result result);
    void stopSpeaking(const engine::EncodableMap& args, Result result);
    void showMainWindowCall(const engine::EncodableMap& args, Result result);
    void answerFalse(const engine::EncodableMap& args, Result result);
    void answerNull(const engine::EncodableMap& args, Result result);
    void answerNotSupported(const engine::EncodableMap& args, Result result);

    DesktopServices services_;
    std::unique_ptr<engine::MethodChannel> channel_;
    QPointer<engine::Engine> engine_;
    QPointer<QWidget> mainWindow_;
    bool appReady_ = false;
    engine::EncodableList pending_;
    std::unique_ptr<panels::BuddyStripController> strip_;
    std::unique_ptr<panels::ReminderPopupController> popup_;
    std::unique_ptr<panels::EntranceOverlayController> entrance_;
    std::unique_ptr<ZivoNotificationProxy> notificationProxy_;
    std::vector<channels::native::MenuReminder> menuReminders_;
    channels::native::UnsavedChanges unsavedChanges_;
    bool steppingAside_ = false;
    std::vector<ScreenRect> mainWindowButtons_;
    bool regularPolicy_ = true;  // the main window has a taskbar entry
    // A line of `speak` is being said; a new one stops it first.
    std::shared_ptr<bool> speaking_ = std::make_shared<bool>(false);
};

}  // namespace zivo::host::desktop

#pragma once

#include "app/base/listenable.h"
#include "app/desktop/buddy_display.h"
#include "app/desktop/desktop_view_ids.h"
#include "app/desktop/entrance_geometry.h"
#include "app/desktop/menu_reminder.h"
#include "app/desktop/native_event.h"
#include "app/desktop/native_event_stream.h"
#include "app/desktop/reminder_popup_data.h"
#include "app/settings/buddy_outfit.h"
#include "app/settings/buddy_settings.h"
#include "engine/method_channel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace zivo::desktop {

// The app's only door to the host channel `zivo/native`. It calls the host's
// methods, turns the host's calls into typed events on one stream (kept in a
// buffer until someone listens), and holds what the reminder pop-up shows.
//
// A refused host call never reaches the caller as a failure: a method the host
// does not implement gives none, a channel error gives none and a debug line
// "NativeBridge.<method> failed: <code> <message>", yes/no questions give false.
class NativeBridge {
public:
    // Built on the app's end of the engine's messenger.
    explicit NativeBridge(engine::MessengerEnd& messenger);
    NativeBridge(const NativeBridge&) = delete;
    NativeBridge& operator=(const NativeBridge&) = delete;

    // The one bridge of the process, made by the first call; later calls give
    // the same bridge whatever messenger they name.
    static NativeBridge& instance(engine::MessengerEnd& messenger);

    // Once: receives the host's calls from now on, then asks `ready` and
    // replays the events the host queued before, in their order.
    QCoro::Task<void> init();

    QCoro::Task<std::optional<DesktopViewIds>> attachDesktopViews();
    // `side` < 0 anchors the pop-up on the left, anything else on the right.
    // `popup` holds the reminder from before the host is asked until the host
    // refuses (any answer but true).
    QCoro::Task<bool> showReminderPopup(QString line, QString reminderId, QString title, int side = 1);
    QCoro::Task<void> hidePopup();
    QCoro::Task<std::optional<EntranceGeometry>> showBuddyOverlay(double seconds = 8.0);
    QCoro::Task<void> hideEntranceOverlay();
    // None: the strip lets every click through.
    QCoro::Task<void> setBuddyHitRect(std::optional<QRectF> rect);
    QCoro::Task<void> setPopupHitRects(std::vector<QRectF> rects);
    QCoro::Task<void> setBuddyDragging(bool dragging);
    // The displays that parse; empty when the host fails.
    QCoro::Task<std::vector<BuddyDisplay>> getDisplays();
    // The saved home as the host stores it, unread; null when there is none.
    QCoro::Task<engine::EncodableValue> getBuddyHome();
    // None forgets the saved home.
    QCoro::Task<void> setBuddyHome(std::optional<engine::EncodableMap> home);
    // A display id and the strip's rectangle on it; none puts the strip back
    // along the bottom of the screen.
    QCoro::Task<void> setBuddyPanel(std::optional<std::pair<std::int64_t, QRectF>> panel);
    QCoro::Task<void> buddyLog(QString message);
    // Offers "Back to the strip"; the chosen index, none when dismissed.
    QCoro::Task<std::optional<std::int64_t>> showContextMenu();
    QCoro::Task<void> setMenuReminders(std::vector<MenuReminder> reminders);
    // How many changes the reminders document lacks, and why in a sentence.
    QCoro::Task<void> setUnsavedChanges(int count, QString reason);
    QCoro::Task<void> setBuddyVisible(bool visible);
    QCoro::Task<void> showMainWindow();
    // The pop-up's button, reported as if the host had sent it; then hides the pop-up.
    QCoro::Task<void> reportPopupAction(QString reminderId, PopupAction action, std::optional<int> minutes);

    // Phone-only methods; a desktop host declines them.
    QCoro::Task<std::optional<bool>> canDrawOverlays();  // failures stay none
    QCoro::Task<bool> openOverlaySettings();
    QCoro::Task<bool> showOverlay(BuddyCharacter character, QByteArray imagePng, QString line, BuddyOutfit outfit,
                                  QString reminderId, QString title);
    QCoro::Task<void> hideOverlay(QString reminderId);
    QCoro::Task<bool> startLiveActivity(LocalDateTime due, QString reminderId, QString title);
    QCoro::Task<bool> updateLiveActivity(int nudgeLevel, QString reminderId);
    QCoro::Task<bool> endLiveActivity(QString reminderId);

    // Every typed event; subscribing to it or to a filtered view below counts
    // as listening (and hands over the buffer). Answers ids for `cancel`.
    NativeEventStream& events() { return events_; }
    int listenMenuActions(std::function<void(const MenuActionEvent&)> listener);
    int listenOpenReminders(std::function<void(const OpenReminderEvent&)> listener);
    int listenPopupActions(std::function<void(const PopupActionEvent&)> listener);
    int listenOverlayActions(std::function<void(const OverlayActionEvent&)> listener);
    void cancel(int listenerId) { events_.cancel(listenerId); }

    // A tick per host `displaysChanged`, delivered later; never buffered.
    Broadcast<std::monostate>& displaysChanged() { return displaysChanged_; }

    Listenable<std::optional<ReminderPopupData>>& popup() { return popup_; }

private:
    QCoro::Task<engine::EncodableValue> invoke(const char* method, engine::EncodableValue arguments = {});
    QCoro::Task<bool> ask(const char* method, engine::EncodableValue arguments = {});
    void dispatch(const QString& method, const engine::EncodableValue& arguments);

    engine::MethodChannel channel_;
    NativeEventStream events_;
    bool initialised_ = false;
    Broadcast<std::monostate> displaysChanged_;
    Listenable<std::optional<ReminderPopupData>> popup_{std::nullopt};
};

}  // namespace zivo::desktop

/*
 * Carries requests from the app to the host and host calls back into the app. Requests go through
 * invoke, which flattens errors and unimplemented methods to a null value that the calling method
 * then reads as none, false or an empty list. In the other direction, init installs a handler and
 * replays the host's queue; both routes meet in dispatch, which feeds the event stream or the
 * displays broadcast. The pop-up's state is held here too and changes around the show and hide
 * calls.
 */
#include "app/desktop/native_bridge.h"

#include "app/desktop/native_event_reader.h"
#include "channels/channel_values.h"
#include "channels/native_channel.h"
#include "channels/native_payloads.h"

#include <QDebug>

#include <memory>

namespace zivo::desktop {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodResponse;
namespace native = channels::native;
namespace method = channels::native::host_method;
namespace key = channels::native::key;
namespace values = channels::values;

// Argument maps are built in statements of their own, never braced inside an
// awaited call: GCC 12 rejects an initializer list that spans a co_await.

namespace {

const char* const kBackToTheStrip = "Back to the strip";

// Keeps no answer apart from a plain false: ask folds the two together, while canDrawOverlays
// passes the difference on.
std::optional<bool> boolOf(const EncodableValue& value) {
    return value.asBool();
}

}  // namespace

NativeBridge::NativeBridge(engine::MessengerEnd& messenger) : channel_(messenger, QString::fromLatin1(native::kName)) {}

NativeBridge& NativeBridge::instance(engine::MessengerEnd& messenger) {
    static NativeBridge bridge(messenger);
    return bridge;
}

// The host's reply has three ways out: error, not implemented, or value. The method pointer is
// read again after the await for the log line, so its text must live until the host has answered.
QCoro::Task<EncodableValue> NativeBridge::invoke(const char* method, EncodableValue arguments) {
    const MethodResponse response = co_await channel_.invoke(QString::fromLatin1(method), std::move(arguments));
    if (response.isError()) {
        qDebug().noquote() << QStringLiteral("NativeBridge.%1 failed: %2 %3")
                                  .arg(QString::fromLatin1(method), response.errorCode(), response.errorMessage());
        co_return EncodableValue();
    }
    if (response.isNotImplemented()) co_return EncodableValue();
    co_return response.value();
}

QCoro::Task<bool> NativeBridge::ask(const char* method, EncodableValue arguments) {
    const EncodableValue answer = co_await invoke(method, std::move(arguments));
    co_return boolOf(answer).value_or(false);
}

QCoro::Task<void> NativeBridge::init() {
    if (initialised_) co_return;
    // Set before the first await, so a second init that comes in while ready is pending returns at
    // once and the queue is not replayed twice. That second caller may therefore continue before
    // the replay has finished.
    initialised_ = true;
    // Installed before ready is sent, so a call the host makes straight after it has somewhere to
    // go. The handler captures this, so the bridge must stay alive while the channel can call it.
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
        dispatch(call.method, call.arguments);
        result->success();
    });
    const EncodableValue answer = co_await invoke(method::kReady);
    const EncodableList* queued = answer.asList();
    if (!queued) co_return;
    for (const EncodableValue& entry : *queued) {
        const EncodableMap* event = entry.asMap();
        if (!event) continue;
        // A missing name or missing arguments do not stop the replay: the entry still goes to
        // dispatch, with an empty text or a null value in their place.
        const EncodableValue* name = values::field(*event, key::kMethod);
        const EncodableValue* args = values::field(*event, key::kArgs);
        dispatch(name ? values::textOf(*name) : QString(), args ? *args : EncodableValue());
    }
}

void NativeBridge::dispatch(const QString& method, const EncodableValue& arguments) {
    // Checked before the reader, which gives nothing for this method: a display change has no
    // typed event and goes out on its own broadcast.
    if (method == QLatin1String(native::app_method::kDisplaysChanged)) {
        displaysChanged_.add(std::monostate{});
        return;
    }
    if (auto event = readNativeEvent(method, arguments)) events_.add(std::move(*event));
}

QCoro::Task<std::optional<DesktopViewIds>> NativeBridge::attachDesktopViews() {
    const EncodableValue answer = co_await invoke(method::kAttachDesktopViews);
    co_return DesktopViewIds::fromAnswer(answer);
}

QCoro::Task<bool> NativeBridge::showReminderPopup(QString line, QString reminderId, QString title, int side) {
    // Set first, so the pop-up view can build the matching stage at once.
    popup_.set(ReminderPopupData{reminderId});
    const EncodableMap args =
        native::ReminderPopup{reminderId, title, line, side < 0 ? native::Anchor::left : native::Anchor::right}.toMap();
    const bool shown = co_await ask(method::kShowReminderPopup, args);
    // Undoes the early set above, so the pop-up view does not keep a reminder for a panel the host
    // did not show.
    if (!shown) popup_.set(std::nullopt);
    co_return shown;
}

QCoro::Task<void> NativeBridge::hidePopup() {
    // Cleared without waiting for the host, so the state is empty even when the host call fails.
    popup_.set(std::nullopt);
    co_await invoke(method::kHidePopup);
}

QCoro::Task<std::optional<EntranceGeometry>> NativeBridge::showBuddyOverlay(double seconds) {
    EncodableMap args{{key::kSeconds, seconds}};
    const EncodableValue answer = co_await invoke(method::kShowBuddyOverlay, std::move(args));
    co_return EntranceGeometry::fromMap(answer);
}

QCoro::Task<void> NativeBridge::hideEntranceOverlay() {
    co_await invoke(method::kHideEntranceOverlay);
}

QCoro::Task<void> NativeBridge::setBuddyHitRect(std::optional<QRectF> rect) {
    EncodableMap args = native::BuddyHitRect{rect}.toMap();
    co_await invoke(method::kSetBuddyHitRect, std::move(args));
}

QCoro::Task<void> NativeBridge::setPopupHitRects(std::vector<QRectF> rects) {
    EncodableMap args = native::PopupHitRects{std::move(rects)}.toMap();
    co_await invoke(method::kSetPopupHitRects, std::move(args));
}

QCoro::Task<void> NativeBridge::setBuddyDragging(bool dragging) {
    EncodableMap args{{key::kDragging, dragging}};
    co_await invoke(method::kSetBuddyDragging, std::move(args));
}

QCoro::Task<std::vector<BuddyDisplay>> NativeBridge::getDisplays() {
    const EncodableValue answer = co_await invoke(method::kGetDisplays);
    std::vector<BuddyDisplay> displays;
    if (const EncodableList* list = answer.asList()) {
        for (const EncodableValue& entry : *list) {
            // Entries that do not parse are left out, so a position in the result need not match
            // one in the host's list: three entries with a bad second give two displays.
            if (auto display = BuddyDisplay::fromMap(entry)) displays.push_back(std::move(*display));
        }
    }
    co_return displays;
}

QCoro::Task<EncodableValue> NativeBridge::getBuddyHome() {
    co_return co_await invoke(method::kGetBuddyHome);
}

QCoro::Task<void> NativeBridge::setBuddyHome(std::optional<EncodableMap> home) {
    // To forget the home, the key is sent with a null value rather than left out.
    EncodableMap args{{key::kHome, home ? EncodableValue(std::move(*home)) : EncodableValue()}};
    co_await invoke(method::kSetBuddyHome, std::move(args));
}

QCoro::Task<void> NativeBridge::setBuddyPanel(std::optional<std::pair<std::int64_t, QRectF>> panel) {
    EncodableMap args;
    // Without a panel the map goes out empty. With one, the rectangle's entries are copied in
    // beside the display id, so the host receives one flat map and not a nested rectangle.
    if (panel) {
        args.set(key::kDisplayId, values::integerValue(panel->first));
        const EncodableMap rect = values::rectMap(panel->second);
        for (std::size_t i = 0; i < rect.size(); ++i) args.set(rect.keyAt(i), rect.valueAt(i));
    }
    co_await invoke(method::kSetBuddyPanel, args);
}

QCoro::Task<void> NativeBridge::buddyLog(QString message) {
    EncodableMap args{{key::kMessage, message}};
    co_await invoke(method::kBuddyLog, std::move(args));
}

QCoro::Task<std::optional<std::int64_t>> NativeBridge::showContextMenu() {
    EncodableMap args = native::ContextMenu{{QString::fromLatin1(kBackToTheStrip)}}.toMap();
    const EncodableValue answer = co_await invoke(method::kShowContextMenu, std::move(args));
    co_return values::integerOf(answer);
}

QCoro::Task<void> NativeBridge::setMenuReminders(std::vector<MenuReminder> reminders) {
    // Read once for the whole list, so the rows share one zone. The instants are fixed here: after
    // a change of the system's zone the rows need sending again to follow it.
    const LocalZone zone = LocalZone::system();
    native::MenuReminders rows;
    rows.reminders.reserve(reminders.size());
    for (const MenuReminder& reminder : reminders) rows.reminders.push_back(reminder.toChannel(zone));
    EncodableMap args = rows.toMap();
    co_await invoke(method::kSetMenuReminders, std::move(args));
}

QCoro::Task<void> NativeBridge::setUnsavedChanges(int count, QString reason) {
    EncodableMap args = native::UnsavedChanges{count, std::move(reason)}.toMap();
    co_await invoke(method::kSetUnsavedChanges, std::move(args));
}

QCoro::Task<void> NativeBridge::setBuddyVisible(bool visible) {
    EncodableMap args{{key::kVisible, visible}};
    co_await invoke(method::kSetBuddyVisible, std::move(args));
}

QCoro::Task<void> NativeBridge::showMainWindow() {
    co_await invoke(method::kShowMainWindow);
}

QCoro::Task<void> NativeBridge::reportPopupAction(QString reminderId, PopupAction action, std::optional<int> minutes) {
    // Added before the await, so the action reaches the stream even if hiding fails; listeners
    // still run later, from the event loop.
    events_.add(PopupActionEvent{std::move(reminderId), action, minutes});
    co_await hidePopup();
}

QCoro::Task<std::optional<bool>> NativeBridge::canDrawOverlays() {
    const EncodableValue answer = co_await invoke(method::kCanDrawOverlays);
    co_return boolOf(answer);
}

QCoro::Task<bool> NativeBridge::openOverlaySettings() {
    co_return co_await ask(method::kOpenOverlaySettings);
}

QCoro::Task<bool> NativeBridge::showOverlay(BuddyCharacter character, QByteArray imagePng, QString line,
                                            BuddyOutfit outfit, QString reminderId, QString title) {
    const std::string outfitJson = outfit.toJson().dump();
    // The copy turns char into unsigned bytes: where char is signed, a PNG's first byte 0x89 would
    // otherwise read as -119 instead of 137.
    std::vector<std::uint8_t> png(imagePng.begin(), imagePng.end());
    EncodableMap args{{key::kReminderId, reminderId},
                      {key::kTitle, title},
                      {key::kLine, line},
                      {key::kCharacter, buddyCharacterName(character)},
                      {key::kOutfitJson, QString::fromStdString(outfitJson)},
                      {key::kImagePng, std::move(png)}};
    co_return co_await ask(method::kShowOverlay, std::move(args));
}

QCoro::Task<void> NativeBridge::hideOverlay(QString reminderId) {
    EncodableMap args{{key::kReminderId, reminderId}};
    co_await invoke(method::kHideOverlay, std::move(args));
}

QCoro::Task<bool> NativeBridge::startLiveActivity(LocalDateTime due, QString reminderId, QString title) {
    // The due time goes out twice: as an instant, with the wall time taken in the system's current
    // zone, and as the text of the wall time itself.
    EncodableMap args{{key::kReminderId, reminderId},
                      {key::kTitle, title},
                      {key::kDue, epochMilliseconds(due, LocalZone::system())},
                      {key::kDueIso, due.toString()}};
    co_return co_await ask(method::kStartLiveActivity, std::move(args));
}

QCoro::Task<bool> NativeBridge::updateLiveActivity(int nudgeLevel, QString reminderId) {
    EncodableMap args{{key::kReminderId, reminderId}, {key::kNudgeLevel, nudgeLevel}};
    co_return co_await ask(method::kUpdateLiveActivity, std::move(args));
}

QCoro::Task<bool> NativeBridge::endLiveActivity(QString reminderId) {
    EncodableMap args{{key::kReminderId, reminderId}};
    co_return co_await ask(method::kEndLiveActivity, std::move(args));
}

// The four listen methods share the stream's one id counter and its buffer. Whichever subscribes
// first starts the hand-over for all types, so the others must subscribe in the same turn to get
// buffered events of their own type.
int NativeBridge::listenMenuActions(std::function<void(const MenuActionEvent&)> listener) {
    return events_.listenTo<MenuActionEvent>(std::move(listener));
}

int NativeBridge::listenOpenReminders(std::function<void(const OpenReminderEvent&)> listener) {
    return events_.listenTo<OpenReminderEvent>(std::move(listener));
}

int NativeBridge::listenPopupActions(std::function<void(const PopupActionEvent&)> listener) {
    return events_.listenTo<PopupActionEvent>(std::move(listener));
}

int NativeBridge::listenOverlayActions(std::function<void(const OverlayActionEvent&)> listener) {
    return events_.listenTo<OverlayActionEvent>(std::move(listener));
}

}  // namespace zivo::desktop

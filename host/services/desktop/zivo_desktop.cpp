/*
 * Answers the app's calls on the native channel with the desktop's panels, settings, displays,
 * menus and speech, and sends host events back. attach() ties the service to an engine and a main
 * window; from then on dispatch() looks each method name up in table() and runs that row's
 * handler. Events pass through emitEvent(), which holds them until the app has called ready. The
 * panels are made by attachDesktopViews(), and handlers that need a missing panel answer null or
 * false. Strip settings that arrive earlier are stored and applied when the strip is made.
 */
#include "host/services/desktop/zivo_desktop.h"
#include "channels/channel_values.h"
#include "channels/native_channel.h"
#include "channels/native_payloads.h"

#include "host/panels/buddy_log.h"
#include "host/services/desktop/desktop_speech.h"
#include "host/services/desktop/json_values.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zivo::host::desktop {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodCall;
namespace values = channels::values;
namespace geo = panel_geometry;
namespace native = channels::native;
namespace key = channels::native::key;
namespace method = channels::native::host_method;

namespace {

// No panel in the arguments gives no home, which is how the app clears one: setBuddyPanel passes
// the empty result on to the strip.
std::optional<geo::Home> panelHome(const std::optional<native::BuddyPanel>& panel) {
    return panel ? std::optional(geo::Home{panel->displayId, screenRect(panel->rect)}) : std::nullopt;
}

// Reading and changing the login setting both answer through this map, so the app sees the state
// that really resulted from a change.
EncodableMap loginStateMap(const LoginState& state) {
    return {{QString::fromLatin1(key::kSupported), state.supported},
            {QString::fromLatin1(key::kEnabled), state.enabled},
            {QString::fromLatin1(key::kLoginStatus), state.status}};
}

}  // namespace
using panels::zivoBuddyLog;

namespace {

// The frame's origin is not sent; the visible area is given relative to it. A frame at y 0 with
// its visible area at y 25 gives vy 25, and a display at x 1920 with no inset gives vx 0.
EncodableMap displayMap(const geo::Display& d, bool main) {
    EncodableMap map{{key::kId, static_cast<std::int64_t>(d.id)},
                     {key::kW, d.frame.width},
                     {key::kH, d.frame.height},
                     {key::kVx, d.visible.x - d.frame.x},
                     {key::kVy, d.visible.y - d.frame.y},
                     {key::kVw, d.visible.width},
                     {key::kVh, d.visible.height},
                     {key::kMain, main}};
    // Left out when unknown, so the app must treat the key as optional.
    if (d.mmWidth) {
        map.set(QString::fromLatin1(key::kMmWidth), *d.mmWidth);
    }
    return map;
}

// The compact form keeps a logged home on one line, with its keys in sorted order as QJsonObject
// holds them.
QString textForm(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

// Pairs each method name with its handler, and is built once on first use. The phone-only methods
// are listed too, with fixed answers, so that calling them on a desktop is not an error. A new
// channel method needs a row here, or dispatch() reports it as not implemented.
const std::vector<ZivoDesktop::Row>& ZivoDesktop::table() {
    static const std::vector<Row> rows{
        {method::kReady, &ZivoDesktop::ready},
        {method::kAttachDesktopViews, &ZivoDesktop::attachDesktopViews},
        {method::kSetBuddyVisible, &ZivoDesktop::setBuddyVisibleCall},
        {method::kGetBuddyVisible, &ZivoDesktop::getBuddyVisible},
        {method::kSetBuddyHitRect, &ZivoDesktop::setBuddyHitRect},
        {method::kSetPopupHitRects, &ZivoDesktop::setPopupHitRects},
        {method::kShowReminderPopup, &ZivoDesktop::showReminderPopup},
        {method::kHidePopup, &ZivoDesktop::hidePopup},
        {method::kShowEntranceOverlay, &ZivoDesktop::showEntranceOverlay},
        {method::kHideEntranceOverlay, &ZivoDesktop::hideEntranceOverlay},
        {method::kShowBuddyOverlay, &ZivoDesktop::showBuddyOverlay},
        {method::kSetBuddyDragging, &ZivoDesktop::setBuddyDragging},
        {method::kGetDisplays, &ZivoDesktop::getDisplays},
        {method::kGetBuddyHome, &ZivoDesktop::getBuddyHome},
        {method::kSetBuddyHome, &ZivoDesktop::setBuddyHome},
        {method::kBuddyLog, &ZivoDesktop::buddyLog},
        {method::kSetBuddyPanel, &ZivoDesktop::setBuddyPanel},
        {method::kShowContextMenu, &ZivoDesktop::showContextMenu},
        {method::kSetMenuReminders, &ZivoDesktop::setMenuReminders},
        {method::kSetUnsavedChanges, &ZivoDesktop::setUnsavedChanges},
        {method::kSetDockIcon, &ZivoDesktop::setDockIcon},
        {method::kGetDockIcon, &ZivoDesktop::getDockIcon},
        {method::kGetLaunchAtLogin, &ZivoDesktop::getLaunchAtLogin},
        {method::kSetLaunchAtLogin, &ZivoDesktop::setLaunchAtLogin},
        {method::kSpeak, &ZivoDesktop::speak},
        {method::kStopSpeaking, &ZivoDesktop::stopSpeaking},
        {method::kShowMainWindow, &ZivoDesktop::showMainWindowCall},
        {method::kCanUseFullScreenIntent, &ZivoDesktop::answerFalse},
        {method::kCanDrawOverlays, &ZivoDesktop::answerFalse},
        {method::kCanScheduleExactAlarms, &ZivoDesktop::answerFalse},
        {method::kOpenFullScreenIntentSettings, &ZivoDesktop::answerFalse},
        {method::kOpenOverlaySettings, &ZivoDesktop::answerFalse},
        {method::kOpenExactAlarmSettings, &ZivoDesktop::answerFalse},
        {method::kShowOverlay, &ZivoDesktop::answerFalse},
        {method::kStartLiveActivity, &ZivoDesktop::answerFalse},
        {method::kUpdateLiveActivity, &ZivoDesktop::answerFalse},
        {method::kEndLiveActivity, &ZivoDesktop::answerFalse},
        {method::kHideOverlay, &ZivoDesktop::answerNull},
        {method::kTimeSensitiveStatus, &ZivoDesktop::answerNotSupported},
        {method::kTimeSensitiveSetting, &ZivoDesktop::answerNotSupported},
    };
    return rows;
}

ZivoDesktop::ZivoDesktop(DesktopServices services) : services_(services) {}

ZivoDesktop::~ZivoDesktop() {
    // The centre must not be left holding a proxy that is gone.
    if (notificationProxy_ && services_.notifications->delegate() == notificationProxy_.get()) {
        // This runs only while the proxy is still the delegate. One that was set later stays in
        // place, and otherwise the delegate found at attach time comes back.
        services_.notifications->setDelegate(notificationProxy_->wrapped());
    }
}

// Has to run before calls or events can pass, since it opens the channel. The notification
// delegate must already be set, because the proxy wraps the one it finds here; one set afterwards
// would take the proxy's place.
void ZivoDesktop::attach(engine::Engine& engine, QWidget& mainWindow) {
    engine_ = &engine;
    mainWindow_ = &mainWindow;
    channel_ = std::make_unique<engine::MethodChannel>(engine.hostMessenger(), QString::fromLatin1(native::kName));
    // The pointer turns null when the service is deleted, so a handler that still runs after that
    // can tell, instead of using a dead object.
    QPointer<ZivoDesktop> self(this);
    channel_->setMethodCallHandler([self](const MethodCall& call, Result result) {
        if (self) {
            self->dispatch(call, std::move(result));
        } else {
            // A call that arrives too late still needs an answer, or the app would wait for it
            // forever.
            result->success();
        }
    });
    if (services_.notifications != nullptr) {
        // The proxy hands responses on to the wrapped delegate and calls back here with the
        // reminder id of a plain tap.
        notificationProxy_ = std::make_unique<ZivoNotificationProxy>(
            services_.notifications->delegate(), [self](const QString& reminderId) {
                if (self) {
                    self->emitEvent(native::app_method::kOpenReminder,
                                    native::OpenReminderMessage{reminderId, native::kNotificationSource}.toMap());
                }
            });
        services_.notifications->setDelegate(notificationProxy_.get());
    }
    // With this object as the context, Qt drops the connection when the service is destroyed.
    connect(services_.system.displays, &panels::DisplaySource::changed, this,
            [this] { emitEvent(native::app_method::kDisplaysChanged, {}); });
}

// Matches the whole name, case included. Arguments that are not a map reach the handler as an
// empty one, so handlers need only deal with missing keys. The map is borrowed for the length of
// the call; a handler that answers later has to take what it needs out of it first.
void ZivoDesktop::dispatch(const MethodCall& call, Result result) {
    const EncodableMap& map = values::mapOrEmpty(call.arguments);
    for (const Row& row : table()) {
        if (call.method == QLatin1String(row.method)) {
            (this->*row.handler)(map, std::move(result));
            return;
        }
    }
    result->notImplemented();
}

// Queues the event to this object's thread, so it is sent after the current call has returned, and
// is dropped if the service is destroyed first.
void ZivoDesktop::emitEvent(const char* name, EncodableMap eventArgs) {
    const QString methodName = QString::fromLatin1(name);
    QMetaObject::invokeMethod(
        this,
        [this, methodName, eventArgs = std::move(eventArgs)] {
            // Readiness is checked on delivery, not when the event was raised. One raised just
            // before ready but delivered after it goes straight over the channel.
            if (appReady_ && channel_) {
                channel_->invokeMethod(methodName, eventArgs);
            } else {
                // Held in the order of arrival, which is the order ready() hands them over in.
                pending_.push_back(EncodableMap{{key::kMethod, methodName}, {key::kArgs, eventArgs}});
            }
        },
        Qt::QueuedConnection);
}

// Anything but a stored boolean, a missing value included, counts as visible, so the buddy shows
// on a first launch.
bool ZivoDesktop::buddyVisible() const {
    const QJsonValue stored = services_.defaults->value(buddyVisibleKey);
    return stored.isBool() ? stored.toBool() : true;
}

// Stores the choice before looking for the strip, so a call made before the panels exist still
// counts: attachDesktopViews() reads it back.
void ZivoDesktop::setBuddyVisible(bool visible) {
    services_.defaults->setValue(buddyVisibleKey, visible);
    if (!strip_) {
        return;
    }
    strip_->isVisible = visible;
    if (visible) {
        // A strip made while hidden has not been laid out yet, so showing goes through the layout
        // and does not merely order the window in.
        strip_->relayout(true);
    } else {
        strip_->panel().orderOut();
    }
}

// The flag is kept as well as applied, so that a strip made later starts at the right level.
// Stepping aside means not floating.
void ZivoDesktop::setSteppingAside(bool stepping) {
    steppingAside_ = stepping;
    if (strip_) {
        strip_->panel().setFloating(!stepping);
    }
}

// Kept for the same reason as the stepping-aside flag: a strip made afterwards is given these
// areas at once.
void ZivoDesktop::setMainWindowButtons(std::vector<ScreenRect> areas) {
    mainWindowButtons_ = std::move(areas);
    if (strip_) {
        strip_->keepClear(mainWindowButtons_);
    }
}

// A handler, when set, replaces the default completely; the window is not shown, raised or
// activated here as well.
void ZivoDesktop::showMainWindow() {
    if (showMainWindowHandler) {
        showMainWindowHandler();
    } else if (mainWindow_) {
        mainWindow_->show();
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
}

// Toggling the buddy leaves the main window alone and is done here, so the app is only told the
// outcome. Other actions are for the app to carry out, so its window is brought up first and the
// event follows.
void ZivoDesktop::menuAction(const QString& action, const std::optional<QString>& reminderId) {
    if (action == QLatin1String(native::action::kToggleBuddy)) {
        setBuddyVisible(!buddyVisible());
        // Read again after the change, so the event carries the new state: a visible buddy gives
        // false.
        emitEvent(native::app_method::kMenuAction, native::MenuActionMessage{action, {}, buddyVisible()}.toMap());
        return;
    }
    showMainWindow();
    emitEvent(native::app_method::kMenuAction, native::MenuActionMessage{action, reminderId, {}}.toMap());
}

// Asks the engine for multi-view and then reads the setting back, since an engine without support
// leaves it off.
bool ZivoDesktop::enableMultiView() {
    engine_->setMultiViewEnabled(true);
    if (engine_->multiViewEnabled()) {
        return true;
    }
    qWarning("zivo/native: the engine has no multi-view support; the desktop windows are disabled");
    return false;
}

// ---- channel methods

void ZivoDesktop::ready(const EncodableMap&, Result result) {
    // Set before the queue is handed over. Events delivered from here on use the channel, so none
    // can be left behind in the emptied list.
    appReady_ = true;
    EncodableList queued;
    // The swap empties the queue in the same step, so a second ready does not repeat the events.
    queued.swap(pending_);
    result->success(std::move(queued));
}

// Each panel is made only if it is missing, so calling again answers the same view ids. The answer
// is all or nothing: if one panel cannot be made the app gets null, but those already made stay,
// and the next call tries only the rest.
void ZivoDesktop::attachDesktopViews(const EncodableMap&, Result result) {
    if (!engine_) {
        result->success();
        return;
    }
    if (!strip_) {
        if (!enableMultiView()) {
            result->success();
            return;
        }
        strip_ = panels::BuddyStripController::make(*engine_, services_.system);
        if (!strip_) {
            result->success();
            return;
        }
        // The strip takes over what was decided before it existed: visibility, level and the areas
        // to keep clear. They have to be in place before it is laid out and shown.
        strip_->isVisible = buddyVisible();
        strip_->panel().setFloating(!steppingAside_);
        strip_->keepClear(mainWindowButtons_);
        if (strip_->isVisible) {
            strip_->relayout(true);
        } else {
            strip_->panel().orderOut();
        }
    }
    if (!popup_) {
        popup_ = panels::ReminderPopupController::make(*engine_, services_.system);
    }
    if (!entrance_) {
        entrance_ = panels::EntranceOverlayController::make(*engine_, services_.system);
    }
    if (!popup_ || !entrance_) {
        result->success();
        return;
    }
    result->success(EncodableMap{{key::kStripViewId, strip_->viewId()},
                                 {key::kPopupViewId, popup_->viewId()},
                                 {key::kStripHeight, geo::stripHeight},
                                 {key::kEntranceViewId, entrance_->viewId()}});
}

void ZivoDesktop::setBuddyVisibleCall(const EncodableMap& map, Result result) {
    setBuddyVisible(values::boolField(map, key::kVisible).value_or(true));
    result->success();
}

void ZivoDesktop::getBuddyVisible(const EncodableMap&, Result result) {
    result->success(buddyVisible());
}

void ZivoDesktop::setBuddyHitRect(const EncodableMap& map, Result result) {
    if (strip_) {
        // Incomplete coordinates give no rectangle, which leaves the buddy without a click area.
        strip_->hitRect = screenRect(native::BuddyHitRect::fromValue(map).rect);
        // The pointer may be resting where the area has just changed, so the pass-through is
        // worked out now and not at the next motion.
        strip_->updateMousePassThrough();
    }
    result->success();
}

void ZivoDesktop::setPopupHitRects(const EncodableMap& map, Result result) {
    if (popup_) {
        // Replaces the whole list; a rectangle with a missing side is left out.
        popup_->hitRects = screenRects(native::PopupHitRects::fromValue(map).rects);
        popup_->updateMousePassThrough();
    }
    result->success();
}

void ZivoDesktop::showReminderPopup(const EncodableMap& map, Result result) {
    if (!popup_) {
        result->success(false);
        return;
    }
    std::optional<geo::Display> screen;
    // The pop-up goes to the display where the entrance overlay is showing, or else to the one the
    // strip has its home on.
    if (entrance_ && entrance_->panel().onScreen() && entrance_->screen()) {
        screen = entrance_->screen();
    } else if (strip_ && strip_->home()) {
        const auto list = services_.system.displays->displays();
        // A home on a display that is no longer connected leaves the choice empty, and the pop-up
        // is then shown without a given display.
        if (const auto index = geo::displayWithId(list, strip_->home()->displayId)) {
            screen = list[*index];
        }
    }
    // Right is the fallback for a missing or unknown anchor.
    popup_->show(screen, native::ReminderPopup::fromValue(map).anchor == native::Anchor::left ? geo::Anchor::Left
                                                                                              : geo::Anchor::Right);
    result->success(true);
}

void ZivoDesktop::hidePopup(const EncodableMap&, Result result) {
    if (popup_) {
        popup_->hide();
    }
    result->success();
}

void ZivoDesktop::showEntranceOverlay(const EncodableMap&, Result result) {
    // The overlay's answer includes the pop-up's geometry, so the pop-up has to be on screen
    // first. The app should therefore call showReminderPopup before this.
    if (!entrance_ || !popup_ || !popup_->panel().onScreen()) {
        result->success();
        return;
    }
    const auto screen = popup_->screen() ? popup_->screen() : services_.system.displays->mainDisplay();
    if (!screen) {
        result->success();
        return;
    }
    result->success(entrance_->show(*screen, popup_->panel().frame()));
}

void ZivoDesktop::hideEntranceOverlay(const EncodableMap&, Result result) {
    if (entrance_) {
        entrance_->hide();
    }
    result->success();
}

void ZivoDesktop::showBuddyOverlay(const EncodableMap& map, Result result) {
    if (!entrance_) {
        result->success();
        return;
    }
    // Looks for a display in turn: the one the strip is on, the one the strip would choose, and
    // the main display. Without any there is nothing to cover and the answer is null.
    std::optional<geo::Display> screen;
    std::optional<ScreenRect> stripFrame;
    if (strip_) {
        screen = strip_->currentScreen();
        if (!screen) {
            screen = panels::BuddyStripController::targetScreen(*services_.system.displays);
        }
        // A strip that is hidden has no useful frame, so it is passed on only while the strip is
        // on screen.
        if (strip_->panel().onScreen()) {
            stripFrame = strip_->panel().frame();
        }
    }
    if (!screen) {
        screen = services_.system.displays->mainDisplay();
    }
    if (!screen) {
        result->success();
        return;
    }
    // Defaults to 8 seconds. The number goes on as it came, negative ones included.
    const double seconds = values::numberField(map, key::kSeconds).value_or(8);
    result->success(entrance_->showForBuddy(*screen, stripFrame, seconds));
}

void ZivoDesktop::setBuddyDragging(const EncodableMap& map, Result result) {
    if (strip_) {
        // A missing flag means not dragging, so an incomplete call cannot leave the whole strip
        // taking clicks.
        strip_->setDragging(values::boolField(map, key::kDragging).value_or(false));
    }
    result->success();
}

void ZivoDesktop::getDisplays(const EncodableMap&, Result result) {
    EncodableList list;
    const auto displays = services_.system.displays->displays();
    for (std::size_t i = 0; i < displays.size(); ++i) {
        // The first display in the list is reported as the main one, so the source's order
        // matters.
        list.push_back(displayMap(displays[i], i == 0));
    }
    result->success(std::move(list));
}

void ZivoDesktop::getBuddyHome(const EncodableMap&, Result result) {
    const QJsonValue stored = services_.defaults->value(buddyHomeKey);
    // Having no home is an ordinary state, not an error: the app gets null and keeps the buddy
    // along the bottom.
    if (!stored.isObject()) {
        qCInfo(zivoBuddyLog, "saved home read at launch: %s", "none (along the bottom of the screen)");
        result->success();
        return;
    }
    qCInfo(zivoBuddyLog, "saved home read at launch: %s", qUtf8Printable(textForm(stored.toObject())));
    result->success(fromJson(stored));
}

void ZivoDesktop::setBuddyHome(const EncodableMap& map, Result result) {
    const EncodableValue* home = map.find(QString::fromLatin1(key::kHome));
    // Only a map is stored. A missing home, null or a list all remove the stored one, which is how
    // the app clears it.
    if (home != nullptr && home->asMap() != nullptr) {
        const QJsonValue json = toJson(*home);
        services_.defaults->setValue(buddyHomeKey, json);
        qCInfo(zivoBuddyLog, "home saved: %s", qUtf8Printable(textForm(json.toObject())));
    } else {
        services_.defaults->remove(buddyHomeKey);
        qCInfo(zivoBuddyLog, "home cleared: back along the bottom of the screen");
    }
    result->success();
}

void ZivoDesktop::buddyLog(const EncodableMap& map, Result result) {
    const EncodableValue* message = map.find(QString::fromLatin1(key::kMessage));
    const QString* text = message != nullptr ? message->asString() : nullptr;
    // A message that is missing or not text still logs one line, an empty one.
    qCInfo(zivoBuddyLog, "%s", text != nullptr ? qUtf8Printable(*text) : "");
    result->success();
}

void ZivoDesktop::setBuddyPanel(const EncodableMap& map, Result result) {
    if (strip_) {
        strip_->setHome(panelHome(native::BuddyPanel::fromValue(map)));
    }
    result->success();
}

void ZivoDesktop::showContextMenu(const EncodableMap& map, Result result) {
    // The menu answers after this handler has returned. The shared pointer keeps the answer object
    // alive until then and lets the callback be copied.
    std::shared_ptr<engine::MethodResult> answer(std::move(result));
    services_.contextMenu->pop(native::ContextMenu::fromValue(map).items, [answer](std::optional<int> picked) {
        if (picked) {
            answer->success(static_cast<std::int32_t>(*picked));
        } else {
            // Closing the menu without a pick answers null, which differs from 0, the first item.
            answer->success();
        }
    });
}

void ZivoDesktop::setMenuReminders(const EncodableMap& map, Result result) {
    menuReminders_ = native::MenuReminders::fromValue(map).reminders;
    result->success();
}

void ZivoDesktop::setUnsavedChanges(const EncodableMap& map, Result result) {
    unsavedChanges_ = native::UnsavedChanges::fromValue(map);
    result->success();
}

void ZivoDesktop::setDockIcon(const EncodableMap& map, Result result) {
    const bool visible = values::boolField(map, key::kVisible).value_or(true);
    services_.defaults->setValue(showDockIconKey, visible);
    // getDockIcon() answers from this field, not from the stored setting, so both are set
    // together.
    regularPolicy_ = visible;
    if (mainWindow_) {
        // The call has the opposite sense: an icon that is visible means the taskbar must not be
        // skipped.
        services_.system.windows->setSkipTaskbar(*mainWindow_, !visible);
        // Only a window that is already showing is activated; turning the icon on must not go on
        // to a hidden one.
        if (visible && mainWindow_->isVisible()) {
            mainWindow_->activateWindow();
        }
    }
    result->success(true);
}

void ZivoDesktop::getDockIcon(const EncodableMap&, Result result) {
    result->success(regularPolicy_);
}

void ZivoDesktop::getLaunchAtLogin(const EncodableMap&, Result result) {
    result->success(loginStateMap(services_.loginItem->state()));
}

void ZivoDesktop::setLaunchAtLogin(const EncodableMap& map, Result result) {
    // A missing flag turns launching at login off, so the app has to ask for it plainly. The
    // answer is the state after the attempt, which need not be the one asked for.
    result->success(loginStateMap(services_.loginItem->set(values::boolField(map, key::kEnabled).value_or(false))));
}

// The utterance is worked out before the current line is touched, so a call without usable text
// answers false and lets that line go on.
void ZivoDesktop::speak(const EncodableMap& map, Result result) {
    platform::SystemVoice* voice = services_.voice;
    const auto utterance = voice ? speakUtterance(map, voice->voices()) : std::nullopt;
    if (!utterance) {
        result->success(false);
        return;
    }
    // The flag still belongs to the old line here. If that line ended by itself its flag is
    // already false, and no stop is sent.
    if (*speaking_) voice->stop();
    // Each line has its own flag, so a stopped line's end never clears the next one's.
    speaking_ = std::make_shared<bool>(true);
    voice->speak(*utterance, [line = speaking_] { *line = false; });
    result->success(true);
}

void ZivoDesktop::stopSpeaking(const EncodableMap&, Result result) {
    // Stops the voice only while a line is being said, and then clears that line's flag in case
    // its end is not reported.
    if (services_.voice && *speaking_) services_.voice->stop();
    *speaking_ = false;
    result->success();
}

void ZivoDesktop::showMainWindowCall(const EncodableMap&, Result result) {
    showMainWindow();
    result->success();
}

void ZivoDesktop::answerFalse(const EncodableMap&, Result result) {
    result->success(false);
}

void ZivoDesktop::answerNull(const EncodableMap&, Result result) {
    result->success();
}

void ZivoDesktop::answerNotSupported(const EncodableMap&, Result result) {
    result->success(QStringLiteral("notSupported"));
}

}  // namespace zivo::host::desktop

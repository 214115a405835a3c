/*
 * Translates between the host's texts and the event enums, and gives events their text form. One
 * name table per enum serves both directions: reading falls back to other or unknown when a text
 * matches nothing, so an unfamiliar text is no failure, and writing takes the name from the same
 * table.
 */
#include "app/desktop/native_event.h"

#include "app/base/enum_names.h"

namespace zivo::desktop {
namespace {

// Names are matched to values by position, so they must follow the enum's declaration order: quit
// is seventh in both lists.
constexpr auto kMenuActionNames = enumNames<MenuAction>(
    {"openReminder", "addReminder", "toggleBuddy", "myBuddy", "settings", "openApp", "quit", "other"});
constexpr auto kSourceNames =
    enumNames<NativeEventSource>({"unknown", "notification", "overlay", "popup", "menu", "deeplink"});
// Popup and overlay actions share their names.
constexpr auto kPopupActionNames = enumNames<PopupAction>({"done", "snooze", "dismiss", "other"});
constexpr auto kOverlayActionNames = enumNames<OverlayAction>({"done", "snooze", "dismiss", "other"});

QString orNull(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}

}  // namespace

// An unfamiliar action and the literal text other both end as other; the event's rawAction keeps
// what the host sent.
MenuAction menuActionFromText(const QString& text) {
    return kMenuActionNames.fromName(text).value_or(MenuAction::other);
}

NativeEventSource nativeEventSourceFromText(const QString& text) {
    return kSourceNames.fromName(text).value_or(NativeEventSource::unknown);
}

PopupAction popupActionFromText(const QString& text) {
    return kPopupActionNames.fromName(text).value_or(PopupAction::other);
}

OverlayAction overlayActionFromText(const QString& text) {
    return kOverlayActionNames.fromName(text).value_or(OverlayAction::other);
}

QString toString(MenuAction value) {
    return kMenuActionNames.qualified("MenuAction", value);
}
QString toString(NativeEventSource value) {
    return kSourceNames.qualified("NativeEventSource", value);
}
QString toString(PopupAction value) {
    return kPopupActionNames.qualified("PopupAction", value);
}
QString toString(OverlayAction value) {
    return kOverlayActionNames.qualified("OverlayAction", value);
}

QString MenuActionEvent::toString() const {
    // Both texts go into one arg call, which fills the places in a single pass, so a %2 inside the
    // host's own action text stays as it is.
    return QStringLiteral("MenuActionEvent(%1, %2)").arg(rawAction, orNull(reminderId));
}

QString OpenReminderEvent::toString() const {
    return QStringLiteral("OpenReminderEvent(%1, %2)").arg(reminderId, kSourceNames.name(source));
}

QString PopupActionEvent::toString() const {
    const QString minutesText = minutes ? QString::number(*minutes) : QStringLiteral("null");
    return QStringLiteral("PopupActionEvent(%1, %2, %3)").arg(reminderId, kPopupActionNames.name(action), minutesText);
}

QString OverlayActionEvent::toString() const {
    return QStringLiteral("OverlayActionEvent(%1, %2, %3)").arg(reminderId, rawAction, kSourceNames.name(source));
}

QString toString(const NativeEvent& event) {
    // Each alternative of the variant needs its own toString; a new event type without one does
    // not compile.
    return std::visit([](const auto& typed) { return typed.toString(); }, event);
}

}  // namespace zivo::desktop

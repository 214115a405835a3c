#include "app/desktop/native_event.h"

#include "app/base/enum_names.h"

#include <array>

namespace zivo::desktop {
namespace {

constexpr std::array<const char*, 8> kMenuActionNames = {"openReminder", "addReminder", "toggleBuddy", "myBuddy",
                                                         "settings",     "openApp",     "quit",        "other"};
constexpr std::array<const char*, 6> kSourceNames = {"unknown", "notification", "overlay", "popup", "menu", "deeplink"};
// Popup and overlay actions share their names.
constexpr std::array<const char*, 4> kActionNames = {"done", "snooze", "dismiss", "other"};

QString nameOf(const char* name) {
    return QString::fromLatin1(name);
}

QString orNull(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}

}  // namespace

MenuAction menuActionFromText(const QString& text) {
    return enumFromName<MenuAction>(kMenuActionNames, text).value_or(MenuAction::other);
}

NativeEventSource nativeEventSourceFromText(const QString& text) {
    return enumFromName<NativeEventSource>(kSourceNames, text).value_or(NativeEventSource::unknown);
}

PopupAction popupActionFromText(const QString& text) {
    return enumFromName<PopupAction>(kActionNames, text).value_or(PopupAction::other);
}

OverlayAction overlayActionFromText(const QString& text) {
    return enumFromName<OverlayAction>(kActionNames, text).value_or(OverlayAction::other);
}

QString menuActionName(MenuAction value) {
    return nameOf(kMenuActionNames[std::size_t(value)]);
}
QString nativeEventSourceName(NativeEventSource value) {
    return nameOf(kSourceNames[std::size_t(value)]);
}
QString popupActionName(PopupAction value) {
    return nameOf(kActionNames[std::size_t(value)]);
}
QString overlayActionName(OverlayAction value) {
    return nameOf(kActionNames[std::size_t(value)]);
}

QString toString(MenuAction value) {
    return QStringLiteral("MenuAction.") + menuActionName(value);
}
QString toString(NativeEventSource value) {
    return QStringLiteral("NativeEventSource.") + nativeEventSourceName(value);
}
QString toString(PopupAction value) {
    return QStringLiteral("PopupAction.") + popupActionName(value);
}
QString toString(OverlayAction value) {
    return QStringLiteral("OverlayAction.") + overlayActionName(value);
}

QString MenuActionEvent::toString() const {
    return QStringLiteral("MenuActionEvent(%1, %2)").arg(rawAction, orNull(reminderId));
}

QString OpenReminderEvent::toString() const {
    return QStringLiteral("OpenReminderEvent(%1, %2)").arg(reminderId, nativeEventSourceName(source));
}

QString PopupActionEvent::toString() const {
    const QString minutesText = minutes ? QString::number(*minutes) : QStringLiteral("null");
    return QStringLiteral("PopupActionEvent(%1, %2, %3)").arg(reminderId, popupActionName(action), minutesText);
}

QString OverlayActionEvent::toString() const {
    return QStringLiteral("OverlayActionEvent(%1, %2, %3)").arg(reminderId, rawAction, nativeEventSourceName(source));
}

QString toString(const NativeEvent& event) {
    return std::visit([](const auto& typed) { return typed.toString(); }, event);
}

}  // namespace zivo::desktop

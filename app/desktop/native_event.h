#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace zivo::desktop {

// Declaration order matters to other parts of the app.
enum class MenuAction { openReminder, addReminder, toggleBuddy, myBuddy, settings, openApp, quit, other };
enum class NativeEventSource { unknown, notification, overlay, popup, menu, deeplink };
enum class PopupAction { done, snooze, dismiss, other };
enum class OverlayAction { done, snooze, dismiss, other };

// Parsed from the host's texts; a text that names no value gives `other` (or
// `unknown` for a source).
MenuAction menuActionFromText(const QString& text);
NativeEventSource nativeEventSourceFromText(const QString& text);
PopupAction popupActionFromText(const QString& text);
OverlayAction overlayActionFromText(const QString& text);

// The type's name, a dot and the value's name ("MenuAction.quit").
QString toString(MenuAction value);
QString toString(NativeEventSource value);
QString toString(PopupAction value);
QString toString(OverlayAction value);

// A host event, typed. In text forms an absent value is written "null".
struct MenuActionEvent {
    MenuAction action = MenuAction::other;
    QString rawAction;  // the host's action text, empty when it sent none
    std::optional<QString> reminderId;
    std::optional<bool> visible;

    QString toString() const;  // "MenuActionEvent(quit, null)"
    bool operator==(const MenuActionEvent&) const = default;
};

struct OpenReminderEvent {
    QString reminderId;
    NativeEventSource source = NativeEventSource::unknown;

    QString toString() const;  // "OpenReminderEvent(r1, notification)"
    bool operator==(const OpenReminderEvent&) const = default;
};

struct PopupActionEvent {
    QString reminderId;
    PopupAction action = PopupAction::other;
    std::optional<int> minutes;

    QString toString() const;  // "PopupActionEvent(r1, snooze, 10)"
    bool operator==(const PopupActionEvent&) const = default;
};

struct OverlayActionEvent {
    QString reminderId;
    NativeEventSource source = NativeEventSource::unknown;
    OverlayAction action = OverlayAction::other;
    QString rawAction;

    QString toString() const;  // "OverlayActionEvent(r1, done, overlay)"
    bool operator==(const OverlayActionEvent&) const = default;
};

using NativeEvent = std::variant<MenuActionEvent, OpenReminderEvent, PopupActionEvent, OverlayActionEvent>;

QString toString(const NativeEvent& event);

}  // namespace zivo::desktop

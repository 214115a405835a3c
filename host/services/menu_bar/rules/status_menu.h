#pragma once

#include "host/services/desktop/rules/login_state.h"
#include "host/services/menu_bar/rules/menu_reminder.h"
#include "host/services/menu_bar/rules/voice_snapshot.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <vector>

namespace zivo::host::status_menu {

// What choosing a row does.
enum class Handler {
    none,  // a label, or a separator
    openZivo,
    send,  // menuCommand on zivo/voice with the row's command
    openSettings,
    openMemory,
    reminderAction,   // the desktop bridge's menu action named by `command`
    reminderClicked,  // "openReminder" with the reminder id in `command`
    toggleLogin,
    quit,
};

struct Row {
    bool separator = false;
    QString title;
    Handler handler = Handler::none;
    QString command;         // the text the handler sends, when it sends one
    bool checkable = false;  // a switch: shows its on/off state, on or off
    bool checked = false;
    bool enabled = true;
    bool indented = false;
    QString shortcutKey;  // a letter taken with the platform's command modifier
    std::optional<QString> toolTip;
    bool operator==(const Row&) const = default;
};

// The reminders section lists this many at most.
inline constexpr std::size_t remindersShown = 3;

struct Inputs {
    std::optional<VoiceSnapshot> voice;  // none when the service is gone
    std::vector<menu_reminders::MenuReminder> reminders;
    bool buddyVisible = true;
    LoginState login;
    std::function<QDateTime()> now;
    QLocale locale;
    QTimeZone zone;
};

// Every row of the menu, top to bottom, as it reads at the moment it opens.
std::vector<Row> rows(const Inputs& inputs);

}  // namespace zivo::host::status_menu

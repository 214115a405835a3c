#pragma once

#include "host/services/desktop/rules/login_state.h"

#include <QString>

#include <optional>

namespace zivo::host::desktop {

// Starting the host at login, as an XDG autostart entry.
class LoginItem {
public:
    // $XDG_CONFIG_HOME/autostart/zivo.desktop (or ~/.config/autostart/...).
    static QString standardEntryPath();

    LoginItem(QString entryPath, QString program);

    bool enabled() const;
    // Writes the entry atomically or removes it; answers the reason when
    // that failed, nothing when it succeeded.
    std::optional<QString> setEnabled(bool enabled);

    // The state the menu and the app show; `override` replaces the status.
    LoginState state(const std::optional<QString>& override = std::nullopt) const;
    // Turns the entry on or off when it is not already so; a failure shows
    // in the status, after LoginState::changeFailedPrefix.
    LoginState set(bool enabled);

    const QString& entryPath() const { return entryPath_; }

private:
    QString entryPath_;
    QString program_;
};

}  // namespace zivo::host::desktop

#pragma once

#include <QString>

#include <optional>

namespace zivo::host {

// Whether the host starts at login, as the menu and the app see it.
struct LoginState {
    // Always true here: the autostart entry needs nothing of the system.
    bool supported = true;
    bool enabled = false;
    QString status;  // a sentence for the user
    bool operator==(const LoginState&) const = default;

    // The start of `status` when the entry could not be changed.
    static inline const QString changeFailedPrefix = QStringLiteral("The system couldn’t change the login item: ");

    // The state for whether the entry is there; `override` replaces the status.
    static LoginState of(bool enabled, const std::optional<QString>& override = std::nullopt);
    bool changeFailed() const { return status.startsWith(changeFailedPrefix); }
};

}  // namespace zivo::host

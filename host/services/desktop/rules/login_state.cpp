/*
 * Builds the login state shown to the user; an override replaces the sentence but leaves the
 * enabled flag as passed in.
 */
#include "host/services/desktop/rules/login_state.h"

namespace zivo::host {

LoginState LoginState::of(bool enabled, const std::optional<QString>& override) {
    LoginState state;
    state.enabled = enabled;
    if (override) {
        state.status = *override;
    } else {
        state.status =
            enabled ? QStringLiteral("Zivo starts when you log in.") : QStringLiteral("Zivo doesn’t start at login.");
    }
    return state;
}

}  // namespace zivo::host

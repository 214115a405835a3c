/*
 * Picks the display platform from the session's variables; a platform the user has set comes
 * before everything else.
 */
#include "host/runner/rules/session_platform.h"

namespace zivo::host::session_platform {

Choice choose(const Environment& environment) {
    if (!environment.qtPlatform.empty()) {
        return Choice::AsIs;
    }
    // Either sign is enough: a session type of "wayland" counts even when no Wayland socket is
    // named.
    const bool wayland = !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
    if (!wayland) {
        return Choice::AsIs;
    }
    return environment.display.empty() ? Choice::NoX11 : Choice::Xcb;
}

}  // namespace zivo::host::session_platform

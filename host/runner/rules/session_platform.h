#pragma once

#include <string>

namespace zivo::host::session_platform {

// The session's variables that decide how Zivo reaches the display.
struct Environment {
    std::string qtPlatform;      // QT_QPA_PLATFORM
    std::string display;         // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string sessionType;     // XDG_SESSION_TYPE
};

enum class Choice {
    // Qt picks as it would: an X11 session, or the user's own platform.
    AsIs,
    // A Wayland session with XWayland: the buddy's windows need X11, where a
    // program places its windows and shapes their input.
    Xcb,
    // A Wayland session without XWayland.
    NoX11,
};

Choice choose(const Environment& environment);

// The line logged for Xcb, and the message (with its newline) before exit
// status 1 for NoX11.
inline constexpr const char* xcbLine = "A Wayland session: Zivo shows its windows through XWayland (the xcb platform).";
inline constexpr const char* noX11Message = "Zivo needs X11 or XWayland to show the buddy on the desktop.\n";

}  // namespace zivo::host::session_platform

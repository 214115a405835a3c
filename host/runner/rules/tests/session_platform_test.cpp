/*
 * Checks the platform choice against a table of sessions, from plain X11 to a terminal login
 * without any display.
 */
#include "host/runner/rules/session_platform.h"

#include <gtest/gtest.h>

using namespace zivo::host::session_platform;

TEST(SessionPlatform, WaylandSessionsGoThroughXWaylandOrStop) {
    // The four strings follow the field order of Environment: Qt platform, X11 display, Wayland
    // display, session type. So {"", ":1", "wayland-1", ""} has an X11 display and a Wayland
    // socket but no session type, and expects Xcb.
    const struct {
        const char* name;
        Environment environment;
        Choice expected;
    } cases[] = {
        {"an X11 session", {"", ":0", "", "x11"}, Choice::AsIs},
        {"Wayland with XWayland", {"", ":0", "wayland-0", "wayland"}, Choice::Xcb},
        {"only the Wayland socket says so", {"", ":1", "wayland-1", ""}, Choice::Xcb},
        {"only the session type says so", {"", ":0", "", "wayland"}, Choice::Xcb},
        {"Wayland without XWayland", {"", "", "wayland-0", "wayland"}, Choice::NoX11},
        {"the session type alone, no display at all", {"", "", "", "wayland"}, Choice::NoX11},
        {"the user's own platform is kept", {"wayland", ":0", "wayland-0", "wayland"}, Choice::AsIs},
        {"also without XWayland", {"wayland", "", "wayland-0", "wayland"}, Choice::AsIs},
        {"no session variables: Qt says what is missing", {"", "", "", ""}, Choice::AsIs},
        {"a tty session", {"", "", "", "tty"}, Choice::AsIs},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since the rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose(c.environment), c.expected);
    }
}

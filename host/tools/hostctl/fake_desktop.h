#pragma once

#include "app/base/json_value.h"
#include "platform/timers/clock.h"
#include "testing/desktop_control/fake_desktop_session.h"

#include <memory>

namespace zivo::hostctl {

// The fake desktop a --desktop fake:DESKTOP-JSON option describes:
// {"entries": [{"id", "name", "mime": [...], "default": bool}], "running":
// [{"pid", "id", "name", "frontmost", "launchedAgo", "hidden"}], "openFails"}.
// An entry with "default" true is the desktop's default app for each of its
// "mime" types. None when the JSON is not of that form.
std::unique_ptr<host::desktop_control::FakeDesktopSession> fakeDesktop(const Json& described,
                                                                       const platform::Clock& clock);

// The harness line of one request made of a fake desktop: {"open": {"path" |
// "url", "entry": ID or null}}, or {"activate" | "close" | "hide" |
// "minimise": ID}, ID being the entry's id of the app asked (null for an app
// without one).
Json fakeDesktopLine(const host::desktop_control::FakeDesktopSession& session,
                     const host::desktop_control::FakeDesktopSession::Request& request);

}  // namespace zivo::hostctl

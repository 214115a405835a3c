#pragma once

#include "app/tools/probe/probe_command.h"
#include "host/services/desktop_control/desktop_session.h"
#include "platform/timers/clock.h"
#include "platform/timers/scheduler.h"
#include "testing/desktop_control/fake_desktop_session.h"

#include <QString>

#include <memory>

namespace zivo::hostctl {

// The desktop session the --desktop option names: this display's X session
// ("x11", also without the option) as the host builds it, or a fake one
// (fake:DESKTOP-JSON, see `fakeDesktop`).
struct DesktopOption {
    std::unique_ptr<host::desktop_control::DesktopSession> session;
    // The same session when it is a fake one, else none.
    host::desktop_control::FakeDesktopSession* fake = nullptr;
    // Why there is no session: the option names none.
    QString refused;
};

DesktopOption desktopOption(const probe::ProbeArgs& args, const platform::Clock& clock, platform::Scheduler& scheduler);

}  // namespace zivo::hostctl

#pragma once

#include "host/services/desktop_control/desktop_session.h"
#include "platform/timers/scheduler.h"

#include <functional>

namespace zivo::host::desktop_control {

// Checks, `interval` seconds apart and the first `interval` from now, at most
// `tries` times, whether the app is in front with a window on screen; reports
// true as soon as it is, false after the last check or once the app has
// ended. `done` is called exactly once, from the scheduler. The session must
// outlive the wait.
void whenFrontmost(DesktopSession& session, platform::Scheduler& scheduler, const RunningApp& app, double interval,
                   int tries, std::function<void(bool)> done);

// Evaluates `until` every `every` seconds, the first `every` from now, at
// most `tries` times; reports true as soon as it holds, else false after the
// last evaluation. `then` is called exactly once, from the scheduler.
void poll(platform::Scheduler& scheduler, double every, int tries, std::function<bool()> until,
          std::function<void(bool)> then);

}  // namespace zivo::host::desktop_control

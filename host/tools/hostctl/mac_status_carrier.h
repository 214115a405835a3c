#pragma once

#include "app/tools/probe/probe_command.h"
#include "host/services/desktop_control/desktop_session.h"
#include "host/services/desktop_control/status/status_actions.h"
#include "host/services/desktop_control/status/system_status_readers.h"
#include "host/services/desktop_control/zivo_mac_actions.h"
#include "platform/launch_agent/process_runner.h"

#include <QCoreApplication>

#include <memory>

namespace zivo::hostctl {

// The status kinds of `mac`: this computer's readers, or trees of the test's
// own with --sysfs DIR and --proc DIR, the home folder from --home DIR and
// the Do Not Disturb programs from --focus DIR.
class MacStatusCarrier {
public:
    MacStatusCarrier(const probe::ProbeArgs& args, host::desktop_control::DesktopSession& session, bool allowed);

    host::desktop_control::ZivoMacActions::Carrier carrier();

private:
    platform::QtProcessRunner runner_;
    host::desktop_control::SystemStatusReaders readers_;
    host::desktop_control::ThreadPoolStatusWorkers workers_;
    host::desktop_control::StatusActions actions_;
};

}  // namespace zivo::hostctl

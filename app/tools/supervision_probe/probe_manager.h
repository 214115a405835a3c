#pragma once

#include "app/supervision/backend_manager.h"
#include "app/tools/probe/probe_command.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace zivo::supervision::probe {

// The manager the probe drives: this user's folders (HOME and the XDG
// variables), the bundle's Resources folder, the address of --base and the
// agent of --agent; it prints {"status", "mode"} at every change and, for
// the failing agent, {"agent": CALL} at every call. Nothing, after printing
// the error, when the options are refused.
std::shared_ptr<BackendManager> probeManager(const zivo::probe::ProbeArgs& args);

// {"done": {...}}: everything the manager holds afterwards.
Json managerSummary(const BackendManager& manager);

// Runs the event loop until `task` ends; the failure's text, if it failed.
std::optional<QString> runToEnd(QCoro::Task<void> task);

}  // namespace zivo::supervision::probe

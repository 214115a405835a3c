#pragma once

#include <QString>

namespace zivo::supervision {

// The user's systemd unit that runs the backend.
inline constexpr const char* kServiceUnit = "com.zivo.backend.service";

// Whether a process's control-group text (/proc/PID/cgroup) places it in the
// systemd unit `unitName`: the user's service manager runs each unit's
// processes in a group named after it.
bool cgroupInUnit(const QString& cgroupText, const QString& unitName);

// The same for a process of this machine; false when it cannot be read.
bool processInUnitOnThisMachine(qint64 pid, const QString& unitName);

}  // namespace zivo::supervision

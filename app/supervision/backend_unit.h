#pragma once

#include <QString>

#include <optional>

namespace zivo::supervision {

// The systemd user unit that keeps the backend installed at `executable`
// running: the launch agent's values (restart always, 15 s apart, never
// given up; data folder; output appended to `logPath`; started with the
// user's session). `port`, when given, becomes the backend's ZIVO_PORT.
// Nothing when a path holds a control character, or the executable's a
// quotation mark or a backslash: no quoting carries those through systemd
// intact.
std::optional<QString> backendUnitText(const QString& dataDir, const QString& executable, const QString& logPath,
                                       std::optional<int> port = std::nullopt);

}  // namespace zivo::supervision

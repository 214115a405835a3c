#pragma once

#include <QString>

namespace zivo::supervision {

inline constexpr const char* kAgentLabel = "com.zivo.backend";

// The launch agent's property list for the backend installed at
// `executable`, with its data in `dataDir` and its output in `logPath`.
QString launchAgentPlist(const QString& dataDir, const QString& executable, const QString& logPath);

}  // namespace zivo::supervision

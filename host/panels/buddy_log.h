#pragma once

#include <QLoggingCategory>

namespace zivo::host::panels {

// The desktop bridge and the panels log under "zivo.host.buddy".
Q_DECLARE_LOGGING_CATEGORY(zivoBuddyLog)

}  // namespace zivo::host::panels

#pragma once

#include <QLoggingCategory>

namespace zivo::host {

// The main window, its defaults and its channel log under "zivo.host.window".
Q_DECLARE_LOGGING_CATEGORY(zivoWindowLog)

}  // namespace zivo::host

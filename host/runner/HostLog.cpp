/*
 * Defines the logging category "window", which code uses through zivoWindowLog.
 */
#include "runner/HostLog.h"

namespace zivo::host {

Q_LOGGING_CATEGORY(zivoWindowLog, "window")

}  // namespace zivo::host

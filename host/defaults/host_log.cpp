/*
 * Defines the logging category that the defaults store writes to.
 */
#include "host/defaults/host_log.h"

namespace zivo::host {

Q_LOGGING_CATEGORY(zivoWindowLog, "zivo.host.window")

}  // namespace zivo::host

/*
 * Defines zivoWindowLog, the logging category whose messages carry the name "window".
 */
#include "host/runner/host_log.h"

namespace zivo::host {

Q_LOGGING_CATEGORY(zivoWindowLog, "window")

}  // namespace zivo::host

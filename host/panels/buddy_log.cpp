/*
 * Defines the logging category that the strip controller writes to.
 */
#include "host/panels/buddy_log.h"

namespace zivo::host::panels {

Q_LOGGING_CATEGORY(zivoBuddyLog, "zivo.host.buddy")

}  // namespace zivo::host::panels

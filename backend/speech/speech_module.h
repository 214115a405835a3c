#pragma once

#include "backend/server/backend_module.h"

namespace zivo::speech {

// Speech settings: /speech/settings (GET and POST). The speech proxy joins this
// module when it lands.
server::BackendModule backendModule();

}  // namespace zivo::speech

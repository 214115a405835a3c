#pragma once

#include "backend/shell/backend_module.h"

namespace zivo::speech {

// Speech settings: /speech/settings (GET and POST). The speech proxy joins this
// module when it lands.
shell::BackendModule backendModule();

}  // namespace zivo::speech

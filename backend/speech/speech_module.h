#pragma once

#include <memory>

#include "backend/shell/backend_module.h"
#include "backend/speech/speech_service.h"

namespace zivo::speech {

// Speech settings and the speech proxy: /speech/settings and the speech paths.
shell::BackendModule backendModule();

// The running program's speech service, made when the module adds its routes
// (null before): the streamed assistant path starts live answers on it, and
// the planner installs its warm-up on it.
std::shared_ptr<SpeechService> runningSpeechService();

}  // namespace zivo::speech

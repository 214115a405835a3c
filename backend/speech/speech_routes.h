#pragma once

#include <memory>

#include "backend/shell/backend_context.h"
#include "backend/shell/route_table.h"
#include "backend/speech/speech_service.h"

namespace zivo::speech {

// The speech paths: /speech/reply, /speech/buddy, /speech/greeting,
// /speech/stream, /speech/live, /speech/alignment, /speech/prewarm and
// GET /speech/buddy/voices.
void addSpeechRoutes(const shell::BackendContext& context, std::shared_ptr<SpeechService> service,
                     shell::RouteTable& routes);

}  // namespace zivo::speech

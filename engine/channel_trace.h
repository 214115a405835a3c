#pragma once

#include "engine/method_response.h"

#include <QLoggingCategory>
#include <QString>

namespace zivo::engine {

Q_DECLARE_LOGGING_CATEGORY(zivoChannelLog)

// Channel tracing for debugging the host/app boundary, switched on with
// ZIVO_CHANNEL_TRACE=1. It logs channel, method, direction and answer kind;
// argument values may carry heard speech or mail and are never logged.
namespace channel_trace {

bool enabled();
void call(const QString& channel, const QString& method, const char* from, const char* to);
void answer(const QString& channel, const QString& method, const char* from, const char* to, MethodResponse::Kind kind);

}  // namespace channel_trace
}  // namespace zivo::engine

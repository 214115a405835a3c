#pragma once

#include "app/base/json_value.h"
#include "engine/method_channel.h"

namespace zivo::probe {

// Whether a scripted host prints each call it answers as a host line.
enum class HostEcho { Print, Silent };

// Answers every call on `channel` from `script` by method: any JSON value,
// {"$notImplemented": true}, {"$error": MESSAGE} or {"$seq": [...]} (one
// answer per call, the last one repeated); a method not listed answers null.
// With HostEcho::Print each call is printed as {"host", "channel", "args"}.
void scriptHost(engine::MethodChannel& channel, Json script, HostEcho echo = HostEcho::Print);

}  // namespace zivo::probe

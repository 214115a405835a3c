#pragma once

#include "app/base/json_value.h"
#include "app/tools/probe/probe_command.h"
#include "engine/method_channel.h"

#include <QString>

#include <functional>
#include <optional>

namespace zivo::hostctl {

// How a command prints the host's answer to its call.
using ReadAnswer = std::function<Json(const engine::MethodResponse&)>;

// --wait: how many seconds a call may take (10 when not given); none when it
// is not a number of seconds.
std::optional<double> waitSeconds(const probe::ProbeArgs& args);

// One call on the app's end of a channel, made as the app makes it; the
// event loop runs until the host answers, at most `seconds`.
std::optional<Json> callAndWait(engine::MethodChannel& app, const QString& method, const engine::EncodableValue& args,
                                double seconds, const ReadAnswer& read);

// The call's last line: {"answer": A}, or {"answer": null, "timeout": true}
// when no answer came.
void printAnswer(const std::optional<Json>& answer);

}  // namespace zivo::hostctl

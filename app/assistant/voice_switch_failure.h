#pragma once

#include "app/host_link/host_voice.h"

#include <QString>

#include <optional>

namespace zivo::assistant {

// The voice status when the host did not start (`on`) or stop listening:
// `answer` is the host's reply, none when the call itself failed.
QString voiceSwitchFailure(bool on, const std::optional<HostAnswer>& answer);

}  // namespace zivo::assistant

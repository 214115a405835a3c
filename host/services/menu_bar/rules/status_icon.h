#pragma once

#include "host/services/menu_bar/rules/voice_snapshot.h"

#include <optional>

namespace zivo::host::status_icon {

enum class Symbol { idleBars, activeBars, finished, working };

struct Choice {
    Symbol symbol = Symbol::idleBars;
    // The orange dot of memory being on, over whichever symbol.
    bool memoryDot = false;
    bool operator==(const Choice&) const = default;
};

// The status item's icon for the voice state (none when the service is
// gone) at the given system uptime in seconds.
Choice choose(const std::optional<VoiceSnapshot>& voice, double uptime);

}  // namespace zivo::host::status_icon

#pragma once

#include "app/window/voice_state.h"

#include <QString>

#include <optional>

namespace zivo::home {

// What the window's orb shows: a flash while it lasts, else speaking, else a
// turn at work, else listening, else idle.
window::ZivoVoiceState organicVoiceState(const std::optional<QString>& orbFlash, bool speaking, bool busy,
                                         bool voiceOn);

}  // namespace zivo::home

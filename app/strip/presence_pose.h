#pragma once

#include "app/buddy/model/mascot_state.h"
#include "app/buddy_stage/presence_mood.h"

#include <optional>

namespace zivo::strip {

// The pose the strip's buddy holds for the voice conversation: only while
// both the user's setting and the presence let him react, by the mood on
// display; none when idle.
std::optional<buddy::MascotState> presencePose(bool settingsReact, bool presenceReacts,
                                               buddy_stage::PresenceMood shownMood);

}  // namespace zivo::strip

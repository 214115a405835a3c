#pragma once

#include "app/home/home_preferences.h"
#include "app/window/organic_window_state.h"

namespace zivo::main {

// The preference that scales the window's round buttons; nothing in the app
// writes it, the user may.
inline constexpr const char* kOrganicScaleKey = "organic_scale";

// Gives the window the scale stored under `organic_scale`; anything but a
// number there keeps the scale it has.
void adoptStoredWindowScale(window::OrganicWindowState& window, const home::FilePreferences& preferences);

}  // namespace zivo::main

#pragma once

#include "platform/appearance/appearance.h"

namespace zivo::buddy_stage {

// The one test every buddy view makes before animating: true when the view is
// told to stay still, otherwise what the desktop asks for (animations allowed
// when the view was given no preference to read).
bool mascotReduceMotion(const platform::PlatformAppearance* environment, bool force);

}  // namespace zivo::buddy_stage

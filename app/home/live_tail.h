#pragma once

#include "app/assistant/live_conversation.h"

namespace zivo::home {

// The live conversation's tail of a long transcript.
using assistant::liveTail;

// The pulsing dot's alpha at `phase` cycles: between 0.45 and 0.95.
double pulseAlpha(double phase);

}  // namespace zivo::home

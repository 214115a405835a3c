#pragma once

#include "app/assistant/home_state.h"
#include "app/assistant/live_conversation.h"

#include <QString>

namespace zivo::home {

// What "Right now" says of the voice: the host's status line, and whether
// the follow-up cue ("Still listening · …") stands under it.
struct NowVoiceLines {
    QString status;
    bool followUpCue = false;
};

// The cue only while a conversation waits for a follow-up and Zivo is in
// fact listening: the voice on, the microphone not held, no reply playing.
NowVoiceLines nowVoiceLines(const assistant::HomeState& state, assistant::LivePhase phase);

}  // namespace zivo::home

/*
 * Passes the status text on unchanged and works out the follow-up cue from the voice flags and the
 * conversation's phase.
 */
#include "app/home/now_lines.h"

namespace zivo::home {

NowVoiceLines nowVoiceLines(const assistant::HomeState& state, assistant::LivePhase phase) {
    const bool listening = state.voiceOn && !state.micPaused && !state.speaking;
    return {state.voiceStatus, listening && phase == assistant::LivePhase::followUp};
}

}  // namespace zivo::home

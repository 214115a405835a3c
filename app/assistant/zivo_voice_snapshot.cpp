/*
 * Reduces the voice session's fields to one snapshot value; speaking is worked out before thinking
 * and reply, which depend on it.
 */
#include "app/assistant/zivo_voice_snapshot.h"

#include "app/assistant/voice_phrases.h"

namespace zivo::assistant {

buddy_stage::VoiceSnapshot zivoVoiceSnapshot(const VoiceSnapshotInputs& in) {
    const std::optional<QString> wakeRequest = zivoWakeRequest(in.transcript);
    buddy_stage::VoiceSnapshot out;
    out.enabled = in.voiceOn;
    out.mode = in.mode;
    out.speaking = in.speaking && !in.buddySpeaking;
    out.wake = in.mode != u"control" && wakeRequest.has_value();
    // Without a wake request the whole trimmed transcript is the request, in control mode too,
    // where wake stays false.
    out.request = wakeRequest.value_or(in.transcript).trimmed();
    out.thinking = in.spokenTurn && !out.speaking;
    out.followUp = in.phase == LivePhase::followUp || in.phase == LivePhase::interrupted;
    out.conversation = in.talkOpen && in.mode == u"talk";
    out.reply = out.speaking ? in.replyText : QString();
    return out;
}

}  // namespace zivo::assistant

#pragma once

#include "app/assistant/live_conversation.h"
#include "app/buddy_stage/voice_snapshot.h"

#include <QString>

namespace zivo::assistant {

// The voice session's fields the buddy's snapshot is made of.
struct VoiceSnapshotInputs {
    bool buddySpeaking = false;  // the cloud voice speaks a buddy line
    QString transcript;
    LivePhase phase = LivePhase::idle;
    QString mode = QStringLiteral("wake");
    QString replyText;  // the streamed reply, else the answer line
    bool speaking = false;
    bool spokenTurn = false;
    bool talkOpen = false;
    bool voiceOn = false;
};

// What the buddy's presence shows of the voice loop.
buddy_stage::VoiceSnapshot zivoVoiceSnapshot(const VoiceSnapshotInputs& in);

}  // namespace zivo::assistant

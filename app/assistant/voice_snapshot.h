#pragma once

#include "app/assistant/live_conversation.h"

#include <QString>

namespace zivo::assistant {

// What the buddy shows of the voice loop: the presence's input, compared by
// value.
struct VoiceSnapshot {
    bool enabled = false;
    QString mode = QStringLiteral("wake");
    bool wake = false;  // the transcript holds a wake request
    QString request;
    bool thinking = false;
    bool speaking = false;  // the host speaks an answer (not a buddy line)
    bool followUp = false;
    bool conversation = false;
    QString reply;

    bool operator==(const VoiceSnapshot&) const = default;
};

// The voice session's fields the snapshot is made of.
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

VoiceSnapshot zivoVoiceSnapshot(const VoiceSnapshotInputs& in);

}  // namespace zivo::assistant

#pragma once

#include "channels/voice_payloads.h"

#include <QString>

namespace zivo::assistant {

// The voice session's fields: listening and its mode, the host's speech, what
// was last heard and the spoken exchange around a turn. Only the session
// (`VoiceSession`) writes them; the home window's state shows them.
struct VoiceState {
    bool voiceOn = false;
    QString mode = QStringLiteral("wake");  // "wake", "talk" or "control"
    bool muted = false;
    long long voiceEpoch = 0;
    bool speaking = false;  // the host is speaking
    QString voiceStatus = QStringLiteral("Voice is off");
    QString transcript;
    double inputLevel = 0;
    // The last utterance's timing and source, until Memory takes it.
    channels::voice::Utterance heard;
    bool bargeIn = true;
    QString voice;  // the voice last sent with setVoice
    bool micPaused = false;
    bool spokenTurn = false;
    bool talkOpen = false;
};

}  // namespace zivo::assistant

#pragma once

#include "engine/encodable_value.h"
#include "host/services/voice/voice_parts.h"

#include <QString>

#include <optional>

namespace zivo::host {

// Everything the voice remembers between calls. Only `ZivoVoice` changes it,
// through the intents its parts call; the rest read it.
struct VoiceState {
    bool enabled = false;
    QString mode = QStringLiteral("wake");  // "wake", "talk" or "control"
    bool conversation = false;              // the last start chose "talk" or "control"
    bool waitingForReply = false;
    bool held = false;
    bool responding = false;  // a reply is playing
    int generation = 0;       // recognition generation
    int playbackGeneration = 0;
    bool tapped = false;
    bool voiceProcessing = false;
    bool recognitionOnDevice = false;
    bool bargeInEnabled = true;
    bool bargeArmed = false;
    QString choice = QStringLiteral("buddy_george");
    QString choiceGender = QStringLiteral("male");
    QString endpoint = QStringLiteral("http://127.0.0.1:8766");
    std::optional<SpeechRequest> pendingSpeech;
    std::optional<QString> speechVoice;
    std::optional<QString> speechGender;
    std::optional<engine::EncodableValue> buddyAlignment;
    QString spokenText = QStringLiteral("Hi! Hope you're having a lovely day.");
    QString lastTranscript;
    QString echoTail;
    QString memoryState = QStringLiteral("off");
    double succeededUntil = 0;  // uptime until which the status icon shows success
    struct WakePresentation {
        bool awake = false;
    } wakePresentation;
    VoiceHudState hud;
};

}  // namespace zivo::host

#pragma once

#include "app/assistant/chat_entry.h"
#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "channels/voice_payloads.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::assistant {

// The fields of the home window's view state that the backend client, the
// assistant turn, its actions and the phone remote's jobs read or write. The
// voice session, the rooms and the start-up own the fields marked read-only
// here; the voice settings change `speakReplies`, `showVoiceHud`,
// `allowPrivateSpeech` and `loginItem` through the model's operations.
struct HomeState {
    bool busy = false;       // a turn, a remote job or a note change runs
    bool streaming = false;  // a delta arrived in the running turn
    std::optional<QString> liveReply;
    std::optional<QString> queuedSpoken;
    std::optional<QString> pending;  // the follow-up marker of the last answer
    std::optional<Instant> followUpUntil;
    QString answer = QStringLiteral("Type a command or use keyboard dictation.");
    std::vector<ChatEntry> messages;
    Json notes = Json::array();
    Json devices = Json::object();
    bool online = false;
    // While the backend cannot use its data file: a few words for why.
    std::optional<QString> dataProblem;
    QString query;
    std::optional<QString> contextApp;
    std::optional<QString> liveSpokenReply;
    bool liveSpeechFailed = false;
    QString lastSaid;
    std::optional<Instant> lastSaidAt;
    bool micPaused = false;
    bool spokenTurn = false;
    bool talkOpen = false;
    std::optional<QString> orbFlash;  // "done" or "failed" while the orb flashes
    Json aiStatus = Json::object();
    // The phone remote's state as the backend last answered it.
    Json connections = Json{{"peers", Json::array()}, {"wifi_enabled", false}};
    bool polling = false;  // a poll of the phone remote is in flight

    // The voice settings.
    bool speakReplies = true;
    bool showVoiceHud = true;
    Json loginItem = Json::object();
    bool allowPrivateSpeech = false;

    // The voice session (home_model_voice.cpp); read-only for the turn.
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
};

}  // namespace zivo::assistant

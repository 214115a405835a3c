#pragma once

#include "app/assistant/chat_entry.h"
#include "app/assistant/voice_state.h"
#include "app/base/json_value.h"
#include "app/base/local_date_time.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::assistant {

// The home window's view state: the fields that the backend client, the
// assistant turn, its actions and the phone remote's jobs read or write, and
// the voice session's (`VoiceState`), which only the session writes; the
// model shows the session's after each of its changes.
struct HomeState : VoiceState {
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
};

}  // namespace zivo::assistant

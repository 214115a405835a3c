#pragma once

#include "app/assistant/buddy_voice_link.h"
#include "app/assistant/live_conversation.h"
#include "app/assistant/notice_latch.h"
#include "app/assistant/voice_state.h"
#include "app/host_link/host_voice.h"
#include "engine/encodable_value.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace zivo::assistant {

class HomeModel;

// The home window's voice session: what every host event and final utterance
// means, the voice mode with its follow-up and sleep timers, and the voice's
// own settings. Its state is its own (`state()`); the model that holds it
// shows it in `HomeState` after each change, and runs the turns it asks for.
// Once the model is disposed it changes nothing more.
class VoiceSession {
public:
    explicit VoiceSession(HomeModel& home);
    ~VoiceSession();

    const VoiceState& state() const { return state_; }
    const LiveConversation& live() const { return live_; }
    LiveConversation& live() { return live_; }
    // The buddy's voice, once started (none: no buddy voice to tell).
    BuddyVoiceLink* buddy() const { return buddy_; }

    // The window's mount starts it: listens to the host's events, tells the
    // presence that voice is available, takes the muted and barge-in
    // preferences, hands the buddy's voice its mute flag and hold callback,
    // and tells the host the live settings.
    void start(BuddyVoiceLink* buddy);
    // Undoes `start` and stops its timers; the host stops listening when it
    // listened or spoke.
    void dispose();

    // One host event on `zivo/voice`; ignored once disposed. An event whose
    // argument is of the wrong kind changes nothing.
    QCoro::Task<void> voiceEvent(QString method, engine::EncodableValue arguments);
    // Routes one final utterance by mode.
    QCoro::Task<void> processUtterance(QString text);
    // Listening on in a mode ("wake", "talk", "control"), or off; `remember`
    // stores hands-free as `on` even when switching off.
    QCoro::Task<void> toggleVoice(bool on, QString mode = QStringLiteral("wake"), bool remember = false);
    // The orb's tap: ends a talk conversation, else starts one.
    QCoro::Task<void> toggleTalk();
    // Out of talk mode: back to wake listening with hands-free, else off.
    QCoro::Task<void> endConversation();
    QCoro::Task<void> enterControl();
    QCoro::Task<void> exitControl();
    QCoro::Task<void> controlCommand(QString text);
    QCoro::Task<void> startActiveListening();
    QCoro::Task<void> resumeListening();
    QCoro::Task<void> controlFeedback(bool success, QString text, Json action, bool informational, bool privateText);
    // (Re)starts the 45 s conversation sleep, never in control mode.
    void armConversationSleep();
    QCoro::Task<void> chime(bool success);
    // None clears the HUD's caption.
    QCoro::Task<void> hudCaption(std::optional<QString> text);
    QCoro::Task<void> refreshContextApp();
    // Hands an utterance not addressed to the assistant to Memory.
    void rememberHeard(const QString& text);
    // The microphone gate's callback: the host holds or releases listening.
    QCoro::Task<void> holdMic(bool hold);
    QCoro::Task<void> configureVoice(QString voice);
    // The buddy settings changed: the host hears of a new voice.
    void voiceSettingsChanged();
    QCoro::Task<void> previewVoice();
    QCoro::Task<void> configureLive();
    QCoro::Task<void> setBargeIn(bool on);
    QCoro::Task<void> setLiveConversation(bool on);
    QCoro::Task<void> toggleMute();
    bool controlling() const;
    // Hands-free listening that waits for the wake phrase with nothing said,
    // spoken or followed up.
    bool waitsForWakePhrase() const;
    QString voiceChoice() const;

    // What a turn tells the session of the spoken exchange; the model shows
    // it with the turn's own change that follows.
    // The turn asks the backend: the host's listening pauses.
    void pauseMic();
    // Speech starts (or nothing is said): listening goes on after it.
    void openMic();
    // An answer to a spoken request is shown; `ended` when no speech follows.
    void spokenAnswerShown(bool ended);
    void endSpokenTurn();
    // A spoken turn ends 1.5 s after its answer unless speech began.
    void endSpokenTurnSoon();
    // The window's mute switch: the flag alone.
    void flipMuted();

private:
    friend struct HomeModelSeed;

    bool mounted() const;
    void changed();
    QCoro::Task<HostAnswer> hostCall(const char* method, Json arguments = nullptr);
    void sendWithoutWaiting(const char* method, Json arguments);
    QCoro::Task<void> handleVoiceEvent(const QString& method, const engine::EncodableValue& arguments);
    void onStatus(const channels::voice::Status& status);
    QCoro::Task<void> onUtterance(channels::voice::Utterance utterance);
    void onBargeIn(const channels::voice::BargeIn& bargeIn);
    QCoro::Task<void> menuCommand(const QString& command);
    void sleepNow();
    bool followUpOpen() const;

    HomeModel& home_;
    VoiceState state_;
    LiveConversation live_;
    std::unique_ptr<platform::OneShotTimer> spokenTurnTimer_;
    std::unique_ptr<platform::OneShotTimer> sleepTimer_;
    // The host's voice failure, said once until the cloud voice plays again.
    NoticeLatch voiceNotice_;
    BuddyVoiceLink* buddy_ = nullptr;
};

}  // namespace zivo::assistant

#pragma once

#include "app/assistant/home_state.h"
#include "app/assistant/turn_ports.h"
#include "app/assistant/voice_session.h"
#include "app/backend_link/backend_client.h"
#include "app/base/async_latch.h"
#include "app/base/clock.h"
#include "app/host_link/host_voice.h"
#include "app/reminders/actions/perform_reminder_action.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

namespace zivo::assistant {

struct TurnFlags {
    bool control = false;  // a voice-control command
    bool spoken = false;
};

// The home window's view state without widgets: the assistant turn, the
// actions it runs and the small output services around it. Every change of
// state is followed by `changed`, but for a streamed piece of the answer
// (`liveReplyChanged`) and the microphone's level (`inputLevelChanged`).
// Once disposed it changes nothing more; a
// turn that is still running ends at its next check.
class HomeModel : public QObject {
    Q_OBJECT

public:
    struct Ports {
        BackendClient& backend;
        HostVoice& host;
        // `zivo/desktop_control`: actions on the computer and the app in front.
        HostVoice& desktopControl;
        // `zivo/native`: the login item.
        HostVoice& native;
        const Clock& clock;
        platform::TimerSource& timers;
        // The reminder runtime's store and scheduler: reminder actions and
        // the open titles each request carries.
        reminders::ReminderServices reminders;
        Preferences& preferences;
        BuddyPresenceSink& presence;
        MemoryControllerApi& memory;
        MailControllerApi& mail;
        CloudVoiceChoice& cloudVoice;
    };

    explicit HomeModel(Ports ports, QObject* parent = nullptr);
    ~HomeModel() override;

    const HomeState& state() const { return state_; }
    // The links the model was made with; the home window's rooms work over
    // the same ones.
    const Ports& ports() const { return ports_; }

    bool mounted() const { return mounted_; }
    // The view goes away: the backend client is closed and nothing is
    // written any more. Running turns still end on the event loop, so the
    // model is deleted later (deleteLater), never inside dispose's caller.
    void dispose();
    // The window's dialogs, once it is shown; without them `confirm` answers
    // false and notices land in the chat log.
    void setDialogs(HomeDialogs* dialogs) { dialogs_ = dialogs; }

    // One whole turn; never fails (a failure ends as a sentence in the chat log).
    QCoro::Task<void> askZivo(QString text, TurnFlags flags = {});
    // The start-up makes sure of the backend: turns wait for that check
    // before they ask it, so a request typed at once reaches a backend that
    // is still starting. Once checked (or disposed) turns go straight on.
    void holdTurnsUntilBackendChecked();
    void backendChecked();

    // Takes the snapshot fields of a backend answer.
    void apply(const Json& answer);
    // Speaks through the host; a platform error fails, a host without speech
    // speaks nothing.
    QCoro::Task<void> say(QString text, bool listenAfter = true, bool privateText = false);
    void addMessage(ChatEntry entry);
    // A passing notice: a snack bar when the window has one, else, with
    // `orbLine`, a "Notice" line in the chat log.
    void notify(QString text, bool orbLine = true);
    // Asks the user; false when the window cannot ask.
    QCoro::Task<bool> confirm(QString title, QString cancelLabel, QString confirmLabel);
    // Asks the assistant the command field's text, when it holds any, without
    // waiting for the answer.
    void runCommand(const QString& commandText);

    // One step or answer: its app action, else its Mac action. Each answers
    // an outcome {"success", "message", ...}; a refusal is never a failure.
    QCoro::Task<Json> runAction(Json step);
    QCoro::Task<Json> performMacActionOutcome(Json action);
    // A reminder, mail, voice-settings or Zivo setting action.
    QCoro::Task<Json> performAppAction(Json action);
    QCoro::Task<Json> performMailAction(Json action);

    // The spoken answer to a local memory command; nothing when the text is
    // not one. Failures of the memory room pass on.
    QCoro::Task<std::optional<QString>> memoryAnswer(QString text);
    // Makes a reminder of a memory point and answers the outcome (also the
    // memory room's button).
    QCoro::Task<Json> memoryReminder(Json item);

    // One poll of the phone remote: refreshes `connections` and, unless a
    // turn or change runs, carries out at most one waiting phone command.
    // Silent on failure; polls never overlap.
    QCoro::Task<void> pollConnections();
    // A note or device change (paths "/notes/save", "/notes/delete",
    // "/devices/set", "/command"): takes the backend's snapshot; a failure
    // becomes a notice and marks the backend offline. Does nothing while
    // another turn or change runs.
    QCoro::Task<void> mutate(QString path, Json body, bool clearEditor = false);

    // The voice settings the voice room and the assistant switch.
    // Shows or hides the voice wave (stored, and told to the host).
    QCoro::Task<void> setVoiceHUD(bool on);
    // The host's login item: answers {"supported", "enabled", "status"}.
    QCoro::Task<Json> setLaunchAtLogin(bool on);
    // Lets private text use the cloud voice, through the backend.
    QCoro::Task<void> changePrivateSpeech(bool on);

    QCoro::Task<void> loadAIStatus();

    // What the rooms, the start-up and the views tell the model; each is
    // followed by `changed`, and none changes anything once disposed.
    void setQuery(const QString& query);
    // The command panel's chip: the next request is about no app in front.
    void clearContextApp();
    // The backend did not answer, or its supervisor says none serves.
    void markOffline();
    void setDataProblem(std::optional<QString> problem);
    void setAIStatus(Json status);
    // The phone remote's state, as the devices room asked it.
    void setConnections(Json connections);
    void setLoginItem(Json item);
    // The voice settings as stored or as just saved elsewhere; storing and
    // telling the host is the caller's.
    void setSpeakReplies(bool on);
    void setShowVoiceHud(bool on);
    void setAllowPrivateSpeech(bool on);
    // The window's mute switch: the flag alone.
    void flipMuted();
    // Backend work outside a turn (a data load, a note change): false, and
    // nothing changes, while a turn or other work runs.
    bool startBackendWork();
    void endBackendWork();

    // The voice session the model holds; its state shows in `state()`.
    VoiceSession& voice() { return voice_; }
    const VoiceSession& voice() const { return voice_; }
    // Listening for the wake phrase with nothing going on: the window's
    // frame stands still.
    bool wakeStandby() const;
    // The buddy's presence follows the state (after every change, and when
    // the buddy's settings change).
    void syncPresence();
    void flashOrb(bool success);

    Json assistantSettings() const;

signals:
    void changed();
    // A streamed piece grew `liveReply`, and nothing else changed: only the
    // views of the live answer need to look again, so `changed` is not
    // emitted for it.
    void liveReplyChanged();
    // The microphone's level, some thirty times a second while Zivo listens;
    // only the window's frame follows it, so `changed` is not emitted.
    void inputLevelChanged(double level);
    // The request a turn sent: the view clears its command field when it
    // still holds this text, so newer typing is kept.
    void commandSent(const QString& text);
    // The developer log (the latency line of each turn).
    void debugLine(const QString& line);
    // Every stream line of a turn that reached its listener, for the
    // developer's tools.
    void streamLine(const Json& line);
    // The view opens a room ("voice", "memory"), as its room bar would.
    void roomRequested(const QString& room);
    // A note was saved: the view forgets the note it edits and empties the
    // editor's title and body.
    void editorCleared();
    // A "/command" change went through: the view empties the command field.
    void commandFieldCleared();

private:
    struct Turn;
    friend struct HomeModelSeed;
    friend class VoiceSession;

    // Every change of state ends here: the views look again and the
    // buddy's presence follows.
    void publish();
    // The microphone's level, without `changed`.
    void levelHeard(double level);
    // One field of the state, as the named operations above set it.
    template <typename Value>
    void setField(Value HomeState::*field, Value value);
    // What the voice session changes of the turn's fields.
    void showAnswer(QString text);
    // The host could not speak the live stream: the reply is said again.
    void liveSpeechFailed();
    // The follow-up window after speech ended: open until then, or closed
    // with its pending marker.
    void followUpFrom(std::optional<Instant> until);
    void clearFollowUp();
    void bargedIn(std::optional<Instant> followUpUntil);
    // A spoken "that's all" and the reply to it, in the chat log.
    void conversationEnded(const QString& heard, const QString& reply);
    void setContextApp(QString app);

    QCoro::Task<void> runTurn(Turn& turn);
    QCoro::Task<void> failTurn(Turn& turn, std::exception_ptr failure);
    QCoro::Task<Json> turnAction(Turn& turn, Json step);
    void onStreamLine(Turn& turn, const Json& line);
    bool current(const Turn& turn) const;
    Json requestBody(const Turn& turn) const;
    void sendWithoutWaiting(const char* method, Json arguments);
    QCoro::Task<HostAnswer> hostCall(const char* method, Json arguments = nullptr);
    QCoro::Task<Json> performSetting(Json action);
    QCoro::Task<Json> mailAction(Json action);
    QCoro::Task<void> runRemoteJob();

    Ports ports_;
    HomeState state_;
    bool mounted_ = true;
    HomeDialogs* dialogs_ = nullptr;
    std::unique_ptr<platform::OneShotTimer> orbFlashTimer_;
    // Open unless the start-up holds turns until the backend is checked.
    std::unique_ptr<AsyncLatch> backendCheck_;
    VoiceSession voice_{*this};
};

}  // namespace zivo::assistant

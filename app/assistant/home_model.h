#pragma once

#include "app/assistant/backend_client.h"
#include "app/assistant/home_state.h"
#include "app/assistant/host_voice.h"
#include "app/assistant/turn_ports.h"
#include "app/base/clock.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zivo::assistant {

struct TurnFlags {
    bool control = false;  // a voice-control command
    bool spoken = false;
};

// The home window's view state without widgets: the assistant turn, the
// actions it runs and the small output services around it. Every change of
// state is followed by `changed`. Once disposed it changes nothing more; a
// turn that is still running ends at its next check.
class HomeModel : public QObject {
    Q_OBJECT

public:
    struct Ports {
        BackendClient& backend;
        HostVoice& host;
        const Clock& clock;
        platform::TimerSource& timers;
        ReminderTitles& reminders;
        PreferenceReader& preferences;
        BuddyPresenceSink& presence;
        MemoryCommands& memory;
        MailContextSource& mail;
        AppActions& appActions;
        CloudVoiceChoice& cloudVoice;
    };

    explicit HomeModel(Ports ports, QObject* parent = nullptr);
    ~HomeModel() override;

    const HomeState& state() const { return state_; }
    // For the owners of the read-only fields (voice session, start-up).
    void change(const std::function<void(HomeState&)>& edit);

    bool mounted() const { return mounted_; }
    // The view goes away: the backend client is closed and nothing is
    // written any more. Running turns still end on the event loop, so the
    // model is deleted later (deleteLater), never inside dispose's caller.
    void dispose();

    // One whole turn; never fails (a failure ends as a sentence in the chat log).
    QCoro::Task<void> askZivo(QString text, TurnFlags flags = {});

    // Takes the snapshot fields of a backend answer.
    void apply(const Json& answer);
    // Speaks through the host; a platform error fails, a host without speech
    // speaks nothing.
    QCoro::Task<void> say(QString text, bool listenAfter = true, bool privateText = false);
    void addMessage(ChatEntry entry);

    // One step or answer: its app action, else its Mac action.
    QCoro::Task<Json> runAction(Json step);
    QCoro::Task<Json> performMacActionOutcome(Json action);

    QCoro::Task<void> loadAIStatus();
    QCoro::Task<void> resumeListening();
    QCoro::Task<void> controlFeedback(bool success, QString text, Json action, bool informational, bool privateText);
    void flashOrb(bool success);
    void endSpokenTurnSoon();

    Json assistantSettings() const;

signals:
    void changed();
    // The request a turn sent: the view clears its command field when it
    // still holds this text, so newer typing is kept.
    void commandSent(const QString& text);
    // The developer log (the latency line of each turn).
    void debugLine(const QString& line);
    // Every stream line of a turn that reached its listener, for the
    // developer's tools.
    void streamLine(const Json& line);

private:
    struct Turn;

    QCoro::Task<void> runTurn(Turn& turn);
    QCoro::Task<void> failTurn(Turn& turn, std::exception_ptr failure);
    QCoro::Task<Json> turnAction(Turn& turn, Json step);
    void onStreamLine(Turn& turn, const Json& line);
    bool current(const Turn& turn) const;
    bool inControlMode() const;
    Json requestBody(const Turn& turn) const;
    void sendWithoutWaiting(const char* method, Json arguments);
    QCoro::Task<HostAnswer> hostCall(const char* method, Json arguments = nullptr);

    Ports ports_;
    HomeState state_;
    bool mounted_ = true;
    std::unique_ptr<platform::OneShotTimer> orbFlashTimer_;
    std::unique_ptr<platform::OneShotTimer> spokenTurnTimer_;
};

}  // namespace zivo::assistant

#pragma once

#include "app/assistant/home_model.h"
#include "app/assistant/stand_in_ports.h"
#include "app/backend_link/backend_client.h"
#include "app/base/clock.h"
#include "app/devices/bluetooth_channel_host.h"
#include "app/home/home_preferences.h"
#include "app/home/home_voice_session.h"
#include "app/home/permission_gate_link.h"
#include "app/home/views/home_workspace.h"
#include "app/home/workspace_model.h"
#include "app/host_link/voice_channel_host.h"
#include "app/permissions/permission_gate.h"
#include "platform/timers/one_shot_timer.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace zivo::engine {
class MessengerEnd;
}

namespace zivo::home {

// The home window's parts, made once: the backend client, the host's voice
// channel, the assistant's view state and the workspace's, and the
// workspace widget in `host`. Its data is loaded by whoever starts it.
// Disposing it stops every write to the state.
class HomeSession final : public QObject {
public:
    struct Inputs {
        engine::MessengerEnd& appMessenger;
        reminders::ReminderServices reminders;
        assistant::CloudVoiceChoice& cloudVoice;
        // The buddy's voice presence the strip shows.
        assistant::BuddyPresenceSink& presence;
        assistant::Preferences& preferences;
        window::WindowBridge* window = nullptr;
        QUrl backendBase = QUrl(QString::fromLatin1(assistant::BackendClient::kDefaultBase));
        // Makes the mail controller over the session's backend, clock and
        // timers; without it mail reads as not connected.
        std::function<std::unique_ptr<assistant::MailControllerApi>(assistant::BackendClient&, const Clock&,
                                                                    platform::TimerSource&)>
            makeMail;
        // Makes the Memory controller over the session's backend and host;
        // without it Memory answers no command.
        std::function<std::unique_ptr<assistant::MemoryControllerApi>(assistant::BackendClient&, assistant::HostVoice&,
                                                                      const Clock&, platform::TimerSource&)>
            makeMemory;
    };

    HomeSession(Inputs inputs, QWidget* host, QObject* parent = nullptr);
    ~HomeSession() override;

    WorkspaceModel& model() { return *workspace_; }
    assistant::HomeModel& homeModel() { return *home_; }
    assistant::BackendClient& backend() { return backend_; }
    assistant::HostVoice& host() { return host_; }
    VoiceSession& voice() { return *voice_; }
    assistant::MailControllerApi& mail() { return *mail_; }
    assistant::MemoryControllerApi& memory() { return *memory_; }
    const Clock& clock() const { return clock_; }
    platform::TimerSource& timers() { return timers_; }
    // The permission gate as the start-up uses it.
    PermissionGateApi& permissions() { return gateLink_; }
    // The gate itself, for the rooms that show a permission's state.
    permissions::PermissionGate& gate() { return gate_; }
    // The gate's checklist in place of the rooms; both its buttons call
    // `close`.
    void showPermissionChecklist(std::function<void()> close) {
        view_->setPermissionChecklist(gate_, std::move(close));
    }
    HomeWorkspace* view() const { return view_; }

private:
    assistant::BackendClient backend_;
    assistant::VoiceChannelHost host_;
    assistant::VoiceChannelHost desktopControl_;
    assistant::VoiceChannelHost native_;
    assistant::VoiceChannelHost permissionsHost_;
    assistant::VoiceChannelHost bluetoothChannel_;
    devices::BluetoothChannelHost bluetooth_{bluetoothChannel_};
    SystemClock clock_;
    platform::QtTimerSource timers_;
    permissions::PermissionGate gate_;
    PermissionGateLink gateLink_{gate_};
    std::unique_ptr<assistant::MemoryControllerApi> memory_;
    std::unique_ptr<assistant::MailControllerApi> mail_;
    std::unique_ptr<HomeVoiceSession> voice_;
    assistant::HomeModel* home_;
    std::unique_ptr<WorkspaceModel> workspace_;
    QPointer<HomeWorkspace> view_;
};

}  // namespace zivo::home

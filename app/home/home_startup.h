#pragma once

#include "app/assistant/home_model.h"
#include "app/assistant/mail_item.h"
#include "app/base/clock.h"
#include "app/home/home_startup_ports.h"
#include "app/home/voice_session.h"
#include "app/home/workspace_model.h"
#include "app/host_link/host_voice.h"
#include "platform/timers/one_shot_timer.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace zivo::window {
class WindowBridge;
}

namespace zivo::home {

// The home window's start-up and tear-down around its two models: the
// stored settings read at mount, the host's voice settings, the backend made
// sure of before the data load, the permission step after the first frame,
// hands-free listening started at most once, and the buddy's mail and
// evening-memory deliveries.
class HomeStartup final : public QObject, public HomeEvents {
public:
    struct Ports {
        assistant::HomeModel& home;
        WorkspaceModel& workspace;
        assistant::HostVoice& host;
        assistant::Preferences& preferences;
        VoiceSession& voice;
        BackendSupervisor& supervisor;
        PermissionGateApi& permissions;
        HomeSurroundings& surroundings;
        assistant::MailControllerApi& mail;
        assistant::MemoryControllerApi& memory;
        const Clock& clock;
        platform::TimerSource& timers;
        window::WindowBridge* window = nullptr;  // none without widgets
        // The buddy's own voice and its microphone gate; none: no buddy voice.
        assistant::BuddyVoiceLink* buddyVoice = nullptr;
    };

    explicit HomeStartup(Ports ports, QObject* parent = nullptr);
    ~HomeStartup() override;

    // Wires the window when it is first shown, the voice session first; the
    // data load follows once the backend has been made sure of.
    void mount();
    // Once, after the window's first frame: the permission gate, then the
    // services or, while the gate is shown, hands-free once it may listen.
    QCoro::Task<void> permissionStep();
    // At most once: the notification permission, the Mac check, hands-free.
    QCoro::Task<void> launchServices();
    // The checklist's "Back" and "Done": the gate closes and the services
    // start.
    void closePermissions();
    void listenIfAllowed();

    // The mail room's delivery of new important mail.
    void deliverMail(std::vector<assistant::MailItem> items);
    // Reads one mail (none: the list) aloud.
    QCoro::Task<void> readMail(std::optional<QString> key);
    QCoro::Task<void> mailNotice(QString text, bool privateText = false);
    // The memory room's evening summary of the day's open points.
    void deliverMemoryEvening(Json items);

    void reminderNav(bool buddyTab) override;
    void deliveryChanged() override;

    // Tears the window down; ends a backend the supervisor runs.
    void dispose();

private:
    bool mounted() const { return ports_.home.mounted(); }
    void startupLog(const QString& text);
    void permissionsChanged();
    void forgetDismissalOnceClear();
    void bringBackLater(std::chrono::seconds delay, std::function<void()> again);
    QString deliveryId(const char* prefix) const;
    QCoro::Task<void> startHandsFreeReset();
    QCoro::Task<void> sendHud(bool on);
    QCoro::Task<void> loadBluetooth();
    QCoro::Task<void> ensureThenLoad();
    // The window is online only while a backend serves, and loads again
    // once one does.
    void supervisorChanged();
    // The header says the backend's data problem while one stands.
    void followDataProblem();

    Ports ports_;
    bool servicesLaunched_ = false;
    bool autoListenStarted_ = false;
    bool disposed_ = false;
    std::optional<QString> lastDeliveryId_;
    std::vector<std::unique_ptr<platform::OneShotTimer>> laterTimers_;
};

}  // namespace zivo::home

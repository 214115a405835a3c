#pragma once

// The home window's view state without widgets, as the probe's harness
// commands build it: a backend at --base, the app's clock at --now, the
// state before the run from --state, a scripted host on `zivo/voice`,
// `zivo/desktop_control`, `zivo/native` and `zivo/bluetooth` from --host, the
// reminder store and scheduler in memory, and the harness lines printed as
// things happen.

#include "app/assistant/home_model.h"
#include "app/assistant/stand_in_ports.h"
#include "app/backend_link/backend_client.h"
#include "app/base/clock.h"
#include "app/devices/bluetooth_channel_host.h"
#include "app/host_link/voice_channel_host.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "app/tools/assistant_probe/probe_inputs.h"
#include "app/voice/cloud_voice.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "platform/timers/one_shot_timer.h"
#include "testing/qt/fake_timer_source.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <functional>
#include <memory>

namespace zivo::assistant::probe {

// The preferences, presence and buddy's voice of a run.
class ProbeWorld final : public Preferences, public BuddyPresenceSink, public CloudVoiceChoice, public BuddyVoiceLink {
public:
    std::optional<bool> boolValue(const QString& key) const override;
    QCoro::Task<void> setBool(QString key, bool value) override;
    std::optional<QString> textValue(const QString& key) const override;
    QCoro::Task<void> setText(QString key, QString value) override;
    void answeredSilently(const QString&) override {}
    void failed() override {}
    void configure(bool, bool) override {}
    void update(const buddy_stage::VoiceSnapshot&) override {}
    void setInputLevel(double) override {}
    void setVoiceAvailable() override {}
    void settle() override {}
    bool speaking() const override { return false; }
    void onBuddySpeech(const Json&) override {}
    QCoro::Task<void> stop() override { co_return; }
    void setMuted(bool) override {}
    void setHoldCallback(std::function<QCoro::Task<void>(bool)>) override {}
    bool reactsToVoice() const override { return true; }
    QCoro::Task<void> previewSystemVoice() override { co_return; }
    QString voiceChoice() const override { return voice::sharedVoice(buddySettings).voiceId; }
    QString gender() const override { return voice::sharedVoice(buddySettings).gender; }

    Json prefs = Json::object();
    BuddySettings buddySettings;
};

struct HomeOptions {
    QUrl base;
    std::optional<QString> now;  // LOCAL
    Json state = Json::object();
    Json host = Json::object();
    bool hostInstalled = true;
    // The app's clock stands still and its timers fire only when advanced.
    bool steppedTime = false;
};

// Reads --base, --now, --state and --host (and --no-host when `allowNoHost`).
HomeOptions homeOptions(const ProbeArgs& args, bool allowNoHost);

// Runs a task on the event loop until it has ended; rethrows its failure.
void runToEnd(QCoro::Task<void> task);

class ProbeHome {
public:
    explicit ProbeHome(const HomeOptions& options);
    ~ProbeHome();

    HomeModel& model() { return *model_; }
    // Runs one operation of the model to its end on the event loop, then
    // prints the state line.
    void run(const std::function<QCoro::Task<void>(HomeModel&)>& operation);

    // The parts a whole window's start-up is built of.
    BackendClient& client() { return *client_; }
    HostVoice& host() { return host_; }
    HostVoice& native() { return native_; }
    devices::BluetoothHost& bluetooth() { return bluetooth_; }
    engine::BinaryMessenger& messenger() { return messenger_; }
    const Clock& clock() const { return *clock_; }
    platform::TimerSource& timers() { return *timers_; }
    ProbeWorld& world() { return world_; }
    NoMemoryController& memory() { return memory_; }
    StandInMailController& mail() { return mail_; }
    reminders::ReminderServices reminders() { return reminders_->services(); }
    // From now on each request line carries "at", milliseconds since now.
    void startRequestClock() { requestClock_.start(); }
    Json stateJson() const;
    // For step scripts: one step run to its end, the clock moved on (with
    // stepped time), the host sending an event, the state line.
    void runStep(QCoro::Task<void> step);
    void advance(std::chrono::microseconds by);
    QCoro::Task<void> hostEvent(QString method, Json arguments);
    void printState() const;

private:
    void applyState(const Json& in);
    void settle();

    int argc_ = 1;
    char name_[16] = "assistant-probe";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    std::shared_ptr<FixedClock> storeClock_;
    std::unique_ptr<Clock> clock_;
    engine::BinaryMessenger messenger_;
    engine::MethodChannel hostChannel_;
    VoiceChannelHost host_;
    engine::MethodChannel desktopControlChannel_;
    VoiceChannelHost desktopControl_;
    engine::MethodChannel nativeChannel_;
    VoiceChannelHost native_;
    engine::MethodChannel bluetoothChannel_;
    VoiceChannelHost bluetoothCalls_;
    devices::BluetoothChannelHost bluetooth_{bluetoothCalls_};
    std::unique_ptr<BackendClient> client_;
    std::unique_ptr<platform::TimerSource> timers_;
    platform::FakeTimerSource* steppedTimers_ = nullptr;
    ProbeWorld world_;
    NoMemoryController memory_;
    StandInMailController mail_;
    std::unique_ptr<zivo::testing::InMemoryReminders> reminders_;
    std::unique_ptr<HomeModel> model_;
    QString room_ = QStringLiteral("home");
    QElapsedTimer requestClock_;
};

}  // namespace zivo::assistant::probe

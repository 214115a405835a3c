// `home`: the home window's whole start-up without widgets against a backend,
// with fake hosts on `zivo/voice`, `zivo/native`, `zivo/bluetooth` and
// `zivo/permissions`, for some seconds of real time with every timer live.
#include "app/base/background_task.h"
#include "app/home/home_startup.h"
#include "app/home/home_voice_session.h"
#include "app/home/permission_gate_link.h"
#include "app/home/preference_migrations.h"
#include "app/home/workspace_model.h"
#include "app/tools/assistant_probe/probe_home.h"
#include "app/tools/probe/scripted_host.h"
#include "channels/native_channel.h"
#include "channels/permissions_channel.h"

#include <QEventLoop>
#include <QTimer>

namespace zivo::assistant::probe {
namespace {

// The backend is ready at once: the probe's --base is the running one.
class ReadyBackend final : public home::BackendSupervisor {
public:
    QCoro::Task<void> ensure() override { co_return; }
    void dispose() override {}
    bool serving() const override { return true; }
    void setListener(std::function<void()>) override {}
};

// What the window would ask of the reminder runtime and `zivo/native`: log
// lines and host lines, no notification service, nothing on stage.
class ProbeSurroundings final : public home::HomeSurroundings {
public:
    void attach(home::HomeEvents*) override {}
    QCoro::Task<bool> requestNotifications() override { co_return false; }
    void buddyLog(const QString& line) override { printJson(Json{{"log", json::fromQString(line)}}); }
    void showMainWindow() override {
        printJson(Json{{"host", "showMainWindow"}, {"channel", channels::native::kName}, {"args", nullptr}});
    }
    std::optional<home::ShownDelivery> shownDelivery() const override { return std::nullopt; }
    // Without the mail and memory rooms nothing comes to be delivered.
    void openDelivery(home::HomeDelivery) override {}
};

void runFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), &loop, &QEventLoop::quit);
    loop.exec();
}

int runHome(const ProbeArgs& args) {
    try {
        if (!args.positional.isEmpty()) {
            return fail(
                QStringLiteral("usage: assistant-probe home --base URL [--now LOCAL] [--state STATE-JSON] "
                               "[--host HOST-JSON] [--permissions HOST-JSON] [--run SECONDS]"));
        }
        const HomeOptions options = homeOptions(args, false);
        double seconds = 5;
        if (const auto run = args.option(QStringLiteral("--run"))) {
            bool ok = false;
            seconds = run->toDouble(&ok);
            if (!ok || seconds < 0 || seconds > 600) return fail(QStringLiteral("--run must be seconds from 0 to 600"));
        }
        std::optional<Json> permissions;
        if (const auto script = args.option(QStringLiteral("--permissions"))) {
            permissions = jsonArgument(*script, "--permissions");
        }

        ProbeHome probe(options);
        engine::MethodChannel permissionHost(probe.messenger().hostEnd(),
                                             QString::fromLatin1(channels::permissions::kName));
        if (permissions) zivo::probe::scriptHost(permissionHost, *permissions);
        runToEnd(home::migratePreferences(probe.world()));

        home::HomeVoiceSession voice(probe.model());
        assistant::VoiceChannelHost permissionCalls(probe.messenger().appEnd(), channels::permissions::kName);
        home::WorkspaceModel model(
            home::WorkspaceModel::Ports{probe.model(), permissionCalls, probe.bluetooth(), voice});
        // No snack bar: each notice is a line of its own.
        model.setDialogs(home::UserDialogs{[](const QString& text) {
                                               printJson(Json{{"notice", json::fromQString(text)}});
                                           },
                                           nullptr});
        ReadyBackend backend;
        permissions::PermissionGate permissionGate(probe.messenger().appEnd(), probe.timers());
        home::PermissionGateLink gate(permissionGate);
        ProbeSurroundings surroundings;
        home::HomeStartup startup(home::HomeStartup::Ports{probe.model(), model, probe.host(), probe.world(), voice,
                                                           backend, gate, surroundings, probe.mail(), probe.memory(),
                                                           probe.clock(), probe.timers()});
        probe.startRequestClock();
        startup.mount();
        // There is no frame to wait for: the permission step follows at once.
        QTimer::singleShot(0, [&startup] { runInBackground(startup.permissionStep(), QStringLiteral("permissions")); });
        runFor(seconds);

        Json state = probe.stateJson();
        state["room"] = json::fromQString(model.state().room);
        printJson(Json{{"state", state}});
        startup.dispose();
        return 0;
    } catch (const Rejected& rejected) {
        return fail(rejected.why);
    }
}

[[maybe_unused]] const bool homeCommandRegistered = zivo::probe::registerProbeCommand(
    "home", &runHome, {"--base", "--now", "--state", "--host", "--permissions", "--run"});

}  // namespace
}  // namespace zivo::assistant::probe

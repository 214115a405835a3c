/*
 * Builds a backend manager from command-line options and lets plain synchronous code wait for its
 * coroutines. probeManager refuses bad options first, then wires the manager to either the systemd
 * agent or an in-memory one that fails, and attaches a listener that prints changes. runToEnd
 * spins a local event loop until one task ends and hands back its error text, so a
 * QCoreApplication must exist by then. managerSummary only reads the manager, to report where the
 * operations left it.
 */
#include "app/tools/supervision_probe/probe_manager.h"

#include "app/supervision/folder_copy.h"
#include "app/supervision/listening_socket_owner.h"
#include "app/supervision/service_process.h"
#include "platform/launch_agent/doubles/in_memory_launch_agent.h"
#include "platform/launch_agent/systemd_user_agent.h"

#include <QEventLoop>

#include <unistd.h>

namespace zivo::supervision::probe {

using zivo::probe::printJson;

namespace {

// Ends normally even when the task throws: the exception's text goes into `error`, where runToEnd
// picks it up. `error` and `done` are shared between the two, while `loop` is a plain pointer to
// runToEnd's local and must still exist when the task ends.
QCoro::Task<void> capture(QCoro::Task<void> task, std::shared_ptr<std::optional<QString>> error,
                          std::shared_ptr<bool> done, QEventLoop* loop) {
    try {
        co_await std::move(task);
    } catch (const std::exception& failure) {
        *error = QString::fromLocal8Bit(failure.what());
    }
    *done = true;
    // Quitting a loop that has not started has no effect, which is why `done` is set as well.
    loop->quit();
}

}  // namespace

std::optional<QString> runToEnd(QCoro::Task<void> task) {
    QEventLoop loop;
    auto error = std::make_shared<std::optional<QString>>();
    auto done = std::make_shared<bool>(false);
    // A QCoro task starts running at once, so a task that never has to wait is already finished
    // when this call returns.
    auto running = capture(std::move(task), error, done, &loop);
    // Without this test, a task that finished early would leave the loop waiting for a quit that
    // has already been and gone.
    if (!*done) loop.exec();
    return *error;
}

std::shared_ptr<BackendManager> probeManager(const zivo::probe::ProbeArgs& args) {
    const auto resources = args.option(QStringLiteral("--resources"));
    if (!resources) {
        zivo::probe::fail(QStringLiteral("--resources DIR is needed"));
        return nullptr;
    }
    // The environment fills in the folders first; --resources then replaces whatever it gave for
    // the Resources folder.
    BackendLocations::Inputs inputs = BackendLocations::inputsFromEnvironment();
    inputs.resources = *resources;
    const auto address = backendAddressFor(args.option(QStringLiteral("--base")));
    // The address is either a BackendAddress or a text. The text case has to leave here, because
    // the std::get further down throws on it.
    if (std::holds_alternative<QString>(address)) {
        zivo::probe::fail(QStringLiteral("--base must be http://127.0.0.1:PORT or http://localhost:PORT"));
        return nullptr;
    }
    const QString agentName = args.option(QStringLiteral("--agent")).value_or(QStringLiteral("system"));
    std::shared_ptr<platform::LaunchAgentControl> agent;
    if (agentName == u"system") {
        agent = std::make_shared<platform::SystemdUserAgent>(std::make_shared<platform::QtProcessRunner>(),
                                                             QString::fromLatin1(kServiceUnit));
    } else if (agentName == u"failing") {
        // Held by its concrete type until its fields are set, since they are not reached through
        // the LaunchAgentControl pointer it is then stored in.
        auto failing = std::make_shared<platform::InMemoryLaunchAgent>();
        failing->bootstrapSucceeds = false;
        failing->onCall = [](const QString& call) { printJson(Json{{"agent", json::fromQString(call)}}); };
        agent = failing;
    } else {
        zivo::probe::fail(QStringLiteral("--agent must be system or failing"));
        return nullptr;
    }
    const BackendAddress& at = std::get<BackendAddress>(address);
    // The systemd agent and the process check are given the same kServiceUnit, so both speak of
    // one unit; a change to one must reach the other.
    auto manager = std::make_shared<BackendManager>(BackendManager::Parts{
        BackendLocations::of(inputs), at, agent, std::make_shared<platform::QtChildLauncher>(),
        std::make_shared<HttpBackendProbe>(at.base), WaitClock(), &listeningSocketOwnerOnThisMachine,
        unsigned(::getuid()),
        [](qint64 pid) { return processInUnitOnThisMachine(pid, QString::fromLatin1(kServiceUnit)); },
        std::make_shared<platform::PidfdProcessEndWatch>(), &copyFolder, &freeSpaceIn});
    // The listener captures a raw pointer because a shared_ptr held by the manager's own listener
    // would keep the manager alive for good.
    manager->addListener([raw = manager.get()] {
        printJson(Json{{"status", json::fromQString(raw->statusText())},
                       {"mode", json::fromQString(kBackendModeNames.name(raw->currentMode()))}});
    });
    return manager;
}

Json managerSummary(const BackendManager& manager) {
    const SavedKeys keys = manager.savedKeys();
    const auto shipped = manager.bundledVersion();
    const auto pid = manager.childPid();
    const BackendReach reach = manager.reach();
    const auto lastError = manager.lastError();
    // A brace list made only of pairs that start with a text becomes a JSON object. Json() is
    // null, so a missing pid, version or error keeps its key with a null value.
    return Json{{"done",
                 {{"mode", json::fromQString(kBackendModeNames.name(manager.currentMode()))},
                  {"statusText", json::fromQString(manager.statusText())},
                  {"lastInfo", manager.lastInfo().value_or(Json())},
                  {"childPid", pid ? Json(*pid) : Json()},
                  {"bundledVersion", shipped ? json::fromQString(*shipped) : Json()},
                  {"hasLaunchAgent", manager.hasLaunchAgent()},
                  {"helperRemoved", manager.helperRemoved()},
                  {"lastError", lastError ? json::fromQString(*lastError) : Json()},
                  {"reach",
                   {{"serving", reach.serving},
                    {"refusal", reach.refusal ? json::fromQString(*reach.refusal) : Json()},
                    {"absence", json::fromQString(reach.absence)}}},
                  {"savedKeys", {{kOpenAiKeyName, keys.openai}, {kElevenLabsKeyName, keys.elevenlabs}}}}}};
}

}  // namespace zivo::supervision::probe

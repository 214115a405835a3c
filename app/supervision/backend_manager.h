#pragma once

#include "app/base/json_value.h"
#include "app/supervision/backend_address.h"
#include "app/supervision/backend_child.h"
#include "app/supervision/backend_keys.h"
#include "app/supervision/backend_locations.h"
#include "app/supervision/backend_mode.h"
#include "app/supervision/backend_probe.h"
#include "app/supervision/backend_reach.h"
#include "app/supervision/backend_unit_files.h"
#include "app/supervision/child_restarts.h"
#include "app/supervision/data_problem.h"
#include "app/supervision/disk_full.h"
#include "app/supervision/env_text.h"
#include "app/supervision/runtime_copy.h"
#include "app/supervision/wait_clock.h"
#include "platform/launch_agent/child_process.h"
#include "platform/launch_agent/launch_agent_control.h"
#include "platform/launch_agent/process_end_watch.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zivo {
class AsyncLatch;
}

namespace zivo::supervision {

// Keeps a zivo-backend of the shipped version answering: the user service
// when it can be set up, else the app's own child for as long as the app
// runs, started again when it ends by itself; a backend found running that
// ends is replaced the same way. The child's output goes to the backend log.
// It owns the backend's key file. Made with make_shared: every operation keeps the manager alive until
// it ends, also when its owner lets go meanwhile.
class BackendManager final : public std::enable_shared_from_this<BackendManager> {
public:
    struct Parts {
        BackendLocations locations;
        BackendAddress address;
        std::shared_ptr<platform::LaunchAgentControl> agent;
        std::shared_ptr<platform::ChildLauncher> children;
        std::shared_ptr<BackendProbe> probe;
        WaitClock clock;
        // The user that owns the socket listening on a port, if any.
        std::function<std::optional<unsigned>(int port)> listenerOwner;
        unsigned uid = 0;
        // Whether a process runs as the user's backend service; none: never.
        std::function<bool(qint64 pid)> runsAsService;
        // Hears the end of a backend found running; none: never watched.
        std::shared_ptr<platform::ProcessEndWatch> endWatch;
        // Copies the shipped backend's folder as a new folder (copyFolder).
        std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> copyFolder;
        // The bytes free for this user in a folder (freeSpaceIn).
        std::function<std::optional<std::uintmax_t>(const std::filesystem::path& folder)> freeSpace;
    };

    explicit BackendManager(Parts parts);
    ~BackendManager();
    BackendManager(const BackendManager&) = delete;
    BackendManager& operator=(const BackendManager&) = delete;

    // The manager of this user and this bundle, with the real service
    // manager, children, probe and clock.
    static std::shared_ptr<BackendManager> forThisUser(const BackendAddress& address);

    const QString& statusText() const { return statusText_; }
    BackendMode currentMode() const { return currentMode_; }
    const std::optional<Json>& lastInfo() const { return lastInfo_; }
    std::optional<qint64> childPid() const;
    // Whether the last check found the port held by another user's program,
    // which must never be sent anything.
    bool portHeldByAnotherUser() const { return portHeldByAnotherUser_; }
    const BackendAddress& address() const { return parts_.address; }
    // Where the backend's output goes, the user service's and the child's.
    const QString& logPath() const { return parts_.locations.logPath; }
    // Why the running backend cannot use its database, from its /version.
    std::optional<DataProblem> dataProblem() const;
    // Why the last child could not start: the last line it wrote to the log,
    // or why it could not be started at all; none once a child answered.
    const std::optional<QString>& lastError() const { return lastError_; }
    // The disk had no room for the backend's copy: how much it needs where.
    // Until a start answers, the free space is looked at every few seconds
    // and the start tried again once there is room.
    const std::optional<DiskFull>& diskFull() const { return runtime_.diskFull(); }
    // What the app's requests get now.
    BackendReach reach() const;

    // Listeners hear every change of the status text or the mode.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

    QCoro::Task<void> ensure();
    QCoro::Task<void> install(std::optional<QString> version = std::nullopt);
    QCoro::Task<void> restart();
    QCoro::Task<void> uninstallHelper();
    QCoro::Task<std::optional<Json>> probeVersion();
    QCoro::Task<void> saveKeys(EnvUpdates keys);
    QCoro::Task<void> removeKeys(QStringList names);
    void writeKeys(const EnvUpdates& keys);
    // Asks the backend to rename its unusable database aside and start
    // fresh, then checks the backend again; answers the sentence for the
    // user, whether it moved or not. Never fails.
    QCoro::Task<QString> moveAside();

    SavedKeys savedKeys() const;
    std::optional<QString> bundledVersion() const;
    bool helperRemoved() const;
    bool hasLaunchAgent() const;

    // Sends the child, if any, the terminate signal without waiting; stops
    // notifying.
    void dispose();

private:
    // Who starts the child: an operation (the start-up check, the keys
    // card's), or the restarts after it ended by itself.
    enum class ChildStart { asked, again };

    QCoro::Task<void> runEnsure();
    QCoro::Task<void> startChild(QString version, ChildStart start = ChildStart::asked);
    QCoro::Task<void> stopChild();
    void childEnded(int run);
    void startAgainAfter(std::optional<WaitClock::Duration> wait);
    QCoro::Task<void> startAgain(WaitClock::Duration wait, int run);
    QCoro::Task<bool> bundledAnswers(QString version);
    QCoro::Task<bool> waitUntilPortFree(WaitClock::Duration limit);
    void waitForSpace();
    QCoro::Task<void> startWhenThereIsSpace(int wait);
    bool checkPortOwner();
    void sayPortTaken();

    // A status with `underWay` says a start or restart is still going on.
    void say(const QString& text, std::optional<BackendMode> mode = std::nullopt, bool underWay = false);
    void tell();
    // Watches the backend found running while one is stated, and only then.
    void followAdopted();
    void adoptedEnded(qint64 pid);
    QCoro::Task<void> replaceAdopted();
    BackendMode modeFor(const Json& info) const;
    QString runningLine() const;
    // The mode of `lastInfo` as a status: not running, or its running line.
    void sayProbed();

    Parts parts_;
    BackendKeys keys_;
    BackendUnitFiles unit_;
    RuntimeCopy runtime_;
    BackendChild child_;
    QString statusText_;
    BackendMode currentMode_ = BackendMode::unknown;
    std::optional<Json> lastInfo_;
    int startingRun_ = 0;  // the child a start still waits for
    bool restartPlanned_ = false;
    ChildRestarts restarts_;
    std::shared_ptr<AsyncLatch> ensureRun_;
    bool portHeldByAnotherUser_ = false;
    // The sentence naming another program that keeps the port.
    std::optional<QString> portTaken_;
    bool underWay_ = true;
    std::optional<QString> lastError_;
    std::unique_ptr<platform::ProcessEndWatch::Watching> adoptedWatch_;
    qint64 adoptedPid_ = 0;
    bool disposed_ = false;
    std::map<int, std::function<void()>> listeners_;
    int lastListener_ = 0;
};

}  // namespace zivo::supervision

/*
 * Keeps a backend answering on the app's port: it adopts one that is already there, installs the
 * user service, or runs a child of its own when the service does not work or was removed. Probes
 * fill lastInfo_, from which the mode and the status line are derived, and say() passes each
 * change to the listeners. The operations are coroutines that can overlap, so after a wait they
 * check the run number, the planned-restart flag or the disposed flag before acting. The manager
 * must be owned by a shared_ptr, because they hold a reference to it while they wait.
 */
#include "app/supervision/backend_manager.h"

#include "app/base/async_latch.h"
#include "app/base/background_task.h"
#include "app/supervision/backend_version.h"
#include "app/supervision/folder_copy.h"
#include "app/supervision/listening_socket_owner.h"
#include "app/supervision/service_process.h"
#include "platform/launch_agent/process_runner.h"
#include "platform/launch_agent/systemd_user_agent.h"

#include <QtDebug>

#include <unistd.h>
#include <stdexcept>

namespace zivo::supervision {

using namespace std::chrono_literals;

namespace {

// The probe limit bounds a single request, while the port and answer limits bound whole polling
// loops. Those loops note whether the deadline has passed before they probe, so one last probe
// still runs after it.
constexpr std::chrono::milliseconds kProbeLimit = 1500ms;
constexpr WaitClock::Duration kPoll = 300ms;
constexpr WaitClock::Duration kPortFreeLimit = 10s;
constexpr WaitClock::Duration kAnswerLimit = 20s;
constexpr WaitClock::Duration kBootstrapPause = 1s;
constexpr int kBootstrapTries = 5;
constexpr std::chrono::milliseconds kMoveAsideLimit = 30s;

// Anything but a string field of an object gives an empty string, so callers can compare the
// result without checking the answer's shape first.
QString textField(const Json& info, const char* name) {
    const auto it = info.is_object() ? info.find(name) : info.end();
    return it != info.end() && it->is_string() ? json::toQString(*it) : QString();
}

}  // namespace

// The helpers are built from parts_, not from the moved-from argument, so parts_ must stay
// declared before them in the class.
BackendManager::BackendManager(Parts parts)
    : parts_(std::move(parts)),
      keys_(parts_.locations.supportDir, parts_.locations.envPath),
      unit_(parts_.locations, parts_.address.testPort),
      runtime_(parts_.locations, parts_.copyFolder, parts_.freeSpace, parts_.clock),
      child_(parts_.children, parts_.locations.logPath),
      statusText_(QStringLiteral("Checking the background helper…")) {}

BackendManager::~BackendManager() = default;

// Wires in the real system: systemd, processes, HTTP and the user id. The tests' seam is Parts,
// which the constructor takes as it comes.
std::shared_ptr<BackendManager> BackendManager::forThisUser(const BackendAddress& address) {
    Parts parts{BackendLocations::of(BackendLocations::inputsFromEnvironment()),
                address,
                std::make_shared<platform::SystemdUserAgent>(std::make_shared<platform::QtProcessRunner>(),
                                                             QString::fromLatin1(kServiceUnit)),
                std::make_shared<platform::QtChildLauncher>(),
                std::make_shared<HttpBackendProbe>(address.base),
                WaitClock(),
                &listeningSocketOwnerOnThisMachine,
                unsigned(::getuid()),
                [](qint64 pid) { return processInUnitOnThisMachine(pid, QString::fromLatin1(kServiceUnit)); },
                std::make_shared<platform::PidfdProcessEndWatch>(),
                &copyFolder,
                &freeSpaceIn};
    return std::make_shared<BackendManager>(std::move(parts));
}

std::optional<qint64> BackendManager::childPid() const {
    return child_.pid();
}

int BackendManager::addListener(std::function<void()> listener) {
    // Ids come from a counter and are not handed out twice, so an old id cannot remove a newer
    // listener.
    listeners_.emplace(++lastListener_, std::move(listener));
    return lastListener_;
}

void BackendManager::removeListener(int id) {
    listeners_.erase(id);
}

// Without a mode the current one stays, as when an operation only announces that it has begun.
void BackendManager::say(const QString& text, std::optional<BackendMode> mode, bool underWay) {
    statusText_ = text;
    if (mode) currentMode_ = *mode;
    underWay_ = underWay;
    // A start under way may still find the port taken; any outcome says anew.
    if (!underWay) portTaken_.reset();
    tell();
}

void BackendManager::tell() {
    followAdopted();
    if (disposed_) return;
    // Goes through a copy, so a listener may add or remove listeners while it is being called
    // without breaking the loop.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener();
}

std::optional<DataProblem> BackendManager::dataProblem() const {
    // What another program on the port says is none of the app's business.
    return lastInfo_ && !portTaken_ ? dataProblemOf(*lastInfo_) : std::nullopt;
}

BackendReach BackendManager::reach() const {
    return backendReach(
        {currentMode_, underWay_, portTaken_, dataProblem().has_value(), lastError_,
         runtime_.diskFull() ? std::optional<QString>(diskFullSentence(*runtime_.diskFull())) : std::nullopt});
}

// ---- Start-up check -------------------------------------------------------

QCoro::Task<void> BackendManager::ensure() {
    // Holds the manager alive across the waits, even if its last outside owner lets go meanwhile.
    const auto self = shared_from_this();
    // A second caller waits for the run in progress instead of starting another, which would stop
    // and start the same backend twice. It returns normally even when that run throws; the
    // exception goes to the first caller.
    if (ensureRun_) {
        const auto running = ensureRun_;
        co_await running->wait();
        co_return;
    }
    const auto run = std::make_shared<AsyncLatch>();
    ensureRun_ = run;
    try {
        co_await runEnsure();
    } catch (...) {
        ensureRun_.reset();
        run->open();
        throw;
    }
    // Cleared before the latch opens, so a waiter that calls ensure() again begins a new run
    // instead of joining a finished one.
    ensureRun_.reset();
    run->open();
}

// Decides in order: a port held by another user is reported and left alone; without a bundled
// version there is nothing to install, so only the state is told; a backend that needs no update
// is adopted; otherwise one is started, as a child if the user removed the helper, else as the
// service.
QCoro::Task<void> BackendManager::runEnsure() {
    const std::optional<QString> shipped = bundledVersion();
    lastInfo_ = co_await probeVersion();
    if (portHeldByAnotherUser_) {
        sayPortTaken();
        co_return;
    }
    if (!shipped) {
        if (lastInfo_)
            say(QStringLiteral("Background helper is running (from source)."), BackendMode::external);
        else
            say(QStringLiteral("Background helper is not running."), BackendMode::offline);
        co_return;
    }
    if (lastInfo_ && !backendNeedsUpdate(*lastInfo_, *shipped)) {
        say(runningLine(), modeFor(*lastInfo_));
        co_return;
    }
    if (helperRemoved())
        co_await startChild(*shipped);
    else
        co_await install(*shipped);
}

// Nullopt means no usable answer, or a port that belongs to another user, which is then not asked
// at all. An empty object means a backend that answers the status path but has no version path; it
// counts as running with an unknown version.
QCoro::Task<std::optional<Json>> BackendManager::probeVersion() {
    const auto self = shared_from_this();
    if (checkPortOwner()) co_return std::nullopt;
    std::optional<Json> version = co_await parts_.probe->get(QStringLiteral("/version"), kProbeLimit);
    if (version && !isNotFoundMarker(*version)) co_return version;
    if (co_await parts_.probe->get(QStringLiteral("/assistant/status"), kProbeLimit)) co_return Json::object();
    co_return std::nullopt;
}

bool BackendManager::checkPortOwner() {
    const auto owner = parts_.listenerOwner ? parts_.listenerOwner(parts_.address.port()) : std::nullopt;
    // An owner that cannot be determined counts as not foreign, so the probe goes ahead.
    portHeldByAnotherUser_ = owner && *owner != parts_.uid;
    return portHeldByAnotherUser_;
}

// Sets the fields directly, because say() with nothing under way would clear portTaken_ again.
void BackendManager::sayPortTaken() {
    const QString text =
        QStringLiteral("Another Zivo backend is using port %1. Quit it, then reopen Zivo.").arg(parts_.address.port());
    statusText_ = text;
    currentMode_ = BackendMode::external;
    underWay_ = false;
    portTaken_ = text;
    tell();
}

// ---- The user service -----------------------------------------------------

QCoro::Task<void> BackendManager::install(std::optional<QString> version) {
    // Tries the user service and falls back to a child when the service does not load, does not
    // answer with this version, or a step throws.
    const auto self = shared_from_this();
    if (!version) version = bundledVersion();
    if (!version || disposed_) co_return;
    say(QStringLiteral("Starting the background helper…"), std::nullopt, true);
    runtime_.setDiskFull(std::nullopt);
    try {
        // Installing takes back an earlier removal; otherwise the next start-up check would choose
        // the child again.
        unit_.clearRemoved();
        // Comes before anything is stopped, so if no executable can be provided the backend now
        // running has not been touched.
        const QString executable = runtime_.executable(*version);
        unit_.makeFolders();
        // Both the app's child and the service are stopped before the wait, since either would go
        // on answering on the port.
        co_await stopChild();
        co_await parts_.agent->bootout();
        const bool free = co_await waitUntilPortFree(kPortFreeLimit);
        // Written before the busy port is dealt with, so the unit is in place even when this
        // attempt goes no further.
        unit_.write(executable);
        if (!free) {
            lastInfo_ = co_await probeVersion();
            sayPortTaken();
            co_return;
        }
        // Without a service manager to ask no try can succeed.
        bool loaded = false;
        if (co_await parts_.agent->instanceAnswers()) {
            for (int i = 0; i < kBootstrapTries && !loaded; ++i) {
                loaded = co_await parts_.agent->bootstrap();
                if (!loaded) co_await parts_.clock.sleep(kBootstrapPause);
            }
        }
        // A loaded service is not enough: it has to answer with this very version. Other installed
        // copies are removed only after that, so a failed attempt does not cost an older copy.
        if (loaded && co_await bundledAnswers(*version)) {
            runtime_.removeOthers(*version);
            say(runningLine(), BackendMode::launchd);
            co_return;
        }
        // The service is taken down before the fallback, so that it does not compete with the
        // child for the port.
        co_await parts_.agent->bootout();
        unit_.remove();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Background helper install failed:" << error.what();
    }
    co_await startChild(*version);
}

QCoro::Task<void> BackendManager::restart() {
    const auto self = shared_from_this();
    say(QStringLiteral("Restarting the background helper…"), std::nullopt, true);
    // The old pid tells the new process from the old one, which may still answer while it shuts
    // down. If it was 410, an answer with 410 keeps the loop waiting and one with 415 ends it.
    const Json previousPid = lastInfo_ && lastInfo_->is_object() ? lastInfo_->value("pid", Json()) : Json();
    // Also true for a child that ended by itself, since its process object stays until stop(), so
    // a restart brings that one back too.
    if (child_.running()) {
        if (const auto shipped = bundledVersion()) co_await startChild(*shipped);
        co_return;
    }
    if (hasLaunchAgent()) {
        co_await parts_.agent->kickstart();
        const auto deadline = parts_.clock.now() + kAnswerLimit;
        for (;;) {
            const bool last = parts_.clock.now() >= deadline;
            const std::optional<Json> info = co_await probeVersion();
            if (info && info->contains("pid") && info->value("pid", Json()) != previousPid) {
                lastInfo_ = info;
                break;
            }
            // Running out of time is not an error here: the probe below decides what is reported.
            if (last) break;
            co_await parts_.clock.sleep(kPoll);
        }
    }
    lastInfo_ = co_await probeVersion();
    sayProbed();
}

QCoro::Task<void> BackendManager::uninstallHelper() {
    const auto self = shared_from_this();
    // The service's backend ends here by the app's own hand.
    say(statusText_, std::nullopt, true);
    co_await parts_.agent->bootout();
    unit_.remove();
    // The start-up check reads this marker, so later launches run a child instead of installing
    // the service again.
    unit_.markRemoved();
    co_await waitUntilPortFree(kPortFreeLimit);
    const std::optional<QString> shipped = bundledVersion();
    if (!shipped) {
        lastInfo_.reset();
        say(QStringLiteral("Background helper removed."), BackendMode::offline);
        co_return;
    }
    co_await startChild(*shipped);
    // Replaces the text only when the child came up; otherwise the failure that startChild()
    // reported stays visible.
    if (currentMode_ == BackendMode::child) say(QStringLiteral("Removed. Zivo runs its helper only while it’s open."));
}

// ---- The child ------------------------------------------------------------

QCoro::Task<void> BackendManager::startChild(QString version, ChildStart start) {
    // Replaces the current child with a new one and waits for its answer. On failure it picks one
    // of four ends: another backend answers, the disk is full and it waits for room, a further try
    // is planned, or it reports that the helper could not start.
    if (disposed_) co_return;
    const auto self = shared_from_this();
    // Any start takes the place of a planned try; an operation's gets every
    // try again.
    restartPlanned_ = false;
    // An automatic try keeps the old count, so a child that fails again and again uses up its
    // tries instead of starting over.
    if (start == ChildStart::asked) restarts_ = ChildRestarts();
    runtime_.setDiskFull(std::nullopt);
    // Stays 0 when the start fails before there is a child. Real runs begin at 1, so the checks
    // below can tell the two apart.
    int run = 0;
    try {
        const QString executable = runtime_.executable(version);
        co_await stopChild();
        std::vector<std::pair<QString, QString>> environment{
            {QStringLiteral("ZIVO_DATA_DIR"), parts_.locations.supportDir}};
        if (parts_.address.testPort)
            environment.emplace_back(QStringLiteral("ZIVO_PORT"), QString::number(*parts_.address.testPort));
        // The callback holds a weak reference, so a child does not keep the manager alive, and an
        // end that comes after the manager is gone does nothing.
        run = child_.start(executable, std::move(environment), [weak = weak_from_this()](int ended) {
            if (const auto manager = weak.lock()) manager->childEnded(ended);
        });
        // While this is set, childEnded() leaves the end of this run to the code below; otherwise
        // one failure would be counted twice.
        startingRun_ = run;
        if (co_await bundledAnswers(version)) {
            // Another start may have put its own run here during the wait, and that one must not
            // be cleared.
            if (startingRun_ == run) startingRun_ = 0;
            restarts_.answered();
            lastError_.reset();
            say(runningLine(), BackendMode::child);
            co_return;
        }
    } catch (const DiskFullError& full) {
        qWarning().noquote() << "Background helper child failed:" << full.what();
        runtime_.setDiskFull(full.full());
    } catch (const std::exception& error) {
        qWarning().noquote() << "Background helper child failed:" << error.what();
        // Such as a data folder where the backend cannot be installed.
        lastError_ = QString::fromLocal8Bit(error.what());
    }
    lastInfo_ = co_await probeVersion();
    if (run != 0 && startingRun_ == run) startingRun_ = 0;
    // Quoted only if the run is still current: a stop() or a newer start in the meantime has
    // raised the number, and the log's last line may then be another child's.
    if (run != 0 && run == child_.run()) {
        if (auto line = child_.lastLine()) lastError_ = std::move(line);
    }
    // A backend that answers now counts as running even though the child failed, and a full disk
    // no longer matters.
    if (lastInfo_) {
        runtime_.setDiskFull(std::nullopt);
        say(runningLine(), BackendMode::external);
        co_return;
    }
    // A full disk does not use up a try, since another attempt would fail the same way until there
    // is room.
    if (const auto full = runtime_.diskFull()) {
        say(diskFullSentence(*full), BackendMode::offline);
        waitForSpace();
        co_return;
    }
    // A child that ended, and every try of the restarts, go on to the next
    // try; a child that runs without answering is left running.
    const bool ended = run != 0 && run == child_.run() && child_.ended();
    // A restart already planned is left as it is, so two are not waiting at once.
    if (!disposed_ && !restartPlanned_ && (ended || start == ChildStart::again)) {
        startAgainAfter(restarts_.startFailed(parts_.clock.now()));
        co_return;
    }
    say(QStringLiteral("The background helper could not start."), BackendMode::offline);
}

QCoro::Task<void> BackendManager::stopChild() {
    // A try that is still sleeping sees this flag when it wakes and gives up.
    restartPlanned_ = false;
    co_await child_.stop();
}

// Hears of a child that ended by itself. noteEnded() refuses a run that is no longer current, so a
// child the app stopped on purpose does not lead to a restart.
void BackendManager::childEnded(int run) {
    if (disposed_ || !child_.noteEnded(run)) return;
    if (auto line = child_.lastLine()) lastError_ = std::move(line);
    if (lastError_)
        qWarning().noquote() << "Background helper child ended by itself; its last line:" << *lastError_;
    else
        qWarning().noquote() << "Background helper child ended by itself.";
    // The start still waiting for it, or the try already planned, goes on.
    if (run == startingRun_ || restartPlanned_) return;
    startAgainAfter(restarts_.ended());
}

// No wait means that the tries are used up, and the helper is reported as not started.
void BackendManager::startAgainAfter(std::optional<WaitClock::Duration> wait) {
    if (!wait) {
        say(QStringLiteral("The background helper could not start."), BackendMode::offline);
        return;
    }
    restartPlanned_ = true;
    say(QStringLiteral("Restarting the background helper…"), BackendMode::offline, true);
    // The run is noted now and compared after the sleep. If the try was planned at run 4 and a
    // stop has raised it to 5, the try does nothing.
    runInBackground(startAgain(*wait, child_.run()), QStringLiteral("background helper restart"));
}

QCoro::Task<void> BackendManager::startAgain(WaitClock::Duration wait, int run) {
    const auto self = shared_from_this();
    co_await parts_.clock.sleep(wait);
    // An operation started or stopped the child meanwhile.
    if (disposed_ || !restartPlanned_ || run != child_.run()) co_return;
    // Looked up again after the sleep rather than carried along. If the bundle no longer has a
    // version, the manager just reports what answers.
    const std::optional<QString> shipped = bundledVersion();
    if (!shipped) {
        restartPlanned_ = false;
        lastInfo_ = co_await probeVersion();
        sayProbed();
        co_return;
    }
    // Passing on that this is a repeat keeps the count of tries.
    co_await startChild(*shipped, ChildStart::again);
}

// The flag comes first, so coroutines that wake later stop at their checks. The listeners are then
// dropped and the child is told to end without waiting for it.
void BackendManager::dispose() {
    disposed_ = true;
    listeners_.clear();
    adoptedWatch_.reset();
    child_.release();
}

// ---- A backend found running ----------------------------------------------

void BackendManager::followAdopted() {
    // Runs at every status change and watches the process of a backend that the app did not start
    // as its child. No watch is kept while an operation is under way, as that operation may end
    // the backend itself. A pid of 0 stands for an answer without one.
    const qint64 pid = lastInfo_ && lastInfo_->is_object() ? lastInfo_->value("pid", qint64(0)) : 0;
    const bool adopted = parts_.endWatch && !disposed_ && !underWay_ && !portTaken_ && pid > 0 &&
                         (currentMode_ == BackendMode::launchd || currentMode_ == BackendMode::external);
    if (!adopted) {
        adoptedWatch_.reset();
        adoptedPid_ = 0;
        return;
    }
    // Repeated status changes with the same backend keep the watch they have.
    if (adoptedWatch_ && adoptedPid_ == pid) return;
    adoptedPid_ = pid;
    adoptedWatch_ = parts_.endWatch->watch(pid, [weak = weak_from_this(), pid] {
        if (const auto manager = weak.lock()) manager->adoptedEnded(pid);
    });
}

void BackendManager::adoptedEnded(qint64 pid) {
    // Ignored during an operation, which handles the end itself, and for a pid that is no longer
    // the one followed.
    if (disposed_ || underWay_ || pid != adoptedPid_) return;
    adoptedWatch_.reset();
    adoptedPid_ = 0;
    qWarning().noquote() << "The background helper Zivo found running ended; Zivo starts one.";
    runInBackground(replaceAdopted(), QStringLiteral("background helper replacement"));
}

QCoro::Task<void> BackendManager::replaceAdopted() {
    const auto self = shared_from_this();
    say(QStringLiteral("Restarting the background helper…"), BackendMode::offline, true);
    // The user service comes back by its service manager's hand, sooner when
    // asked; a backend someone else started is replaced by the app's child.
    if (hasLaunchAgent()) {
        // A failed kickstart is only logged, because the service manager may still bring the
        // service back during the wait below.
        try {
            co_await parts_.agent->kickstart();
        } catch (const std::exception& error) {
            qWarning().noquote() << "Background helper restart failed:" << error.what();
        }
    }
    // Without the service the deadline is now, so the loop probes once and the child is started
    // without further delay.
    const auto deadline = parts_.clock.now() + (hasLaunchAgent() ? kAnswerLimit : WaitClock::Duration(0));
    for (;;) {
        lastInfo_ = co_await probeVersion();
        if (lastInfo_ || disposed_ || parts_.clock.now() >= deadline) break;
        co_await parts_.clock.sleep(kPoll);
    }
    const std::optional<QString> shipped = bundledVersion();
    // An answer means the replacement is already there, and without a bundled version there is
    // nothing to start, so in both cases the state is only reported.
    if (lastInfo_ || !shipped || disposed_) {
        sayProbed();
        co_return;
    }
    co_await startChild(*shipped);
}

// ---- The unusable database ------------------------------------------------

QCoro::Task<QString> BackendManager::moveAside() {
    const auto self = shared_from_this();
    // The port's owner is checked afresh right before the request, because the request changes
    // data and must not go to another user's program.
    if (!dataProblem() || checkPortOwner()) co_return QStringLiteral("There is no file to move aside.");
    const ProbeAnswer answer = co_await parts_.probe->post(QStringLiteral("/data/move-aside"), kMoveAsideLimit);
    const auto text = [&](const char* name) { return answer.body ? textField(*answer.body, name) : QString(); };
    // Runs whatever the answer was, so the probe result that dataProblem() reads is renewed before
    // the caller gets its sentence.
    co_await ensure();
    if (answer.status == 200) {
        const QString movedTo = text("moved_to");
        qInfo().noquote() << "The backend's database was moved aside to" << movedTo;
        // A damaged file's answer says what could still be read into the fresh one.
        const QString said = text("message");
        if (!said.isEmpty()) co_return said;
        co_return QStringLiteral("Moved the old file to %1. Zivo started fresh.").arg(movedTo);
    }
    // Status 0 stands for no answer at all, unlike a refusal, which carries its reason in the
    // error field.
    if (answer.status == 0) co_return QStringLiteral("Zivo couldn’t reach the background helper. Try again.");
    const QString error = text("error");
    co_return error.isEmpty() ? QStringLiteral("The file could not be moved aside.") : error;
}

// ---- Waits ----------------------------------------------------------------

QCoro::Task<bool> BackendManager::bundledAnswers(QString version) {
    const auto deadline = parts_.clock.now() + kAnswerLimit;
    for (;;) {
        const bool last = parts_.clock.now() >= deadline;
        const std::optional<Json> info = co_await probeVersion();
        // The full version must match exactly, so an older backend still on the port does not pass
        // for the new one. lastInfo_ is set here because callers build their status line from it
        // at once.
        if (info && textField(*info, "full") == version) {
            lastInfo_ = info;
            co_return true;
        }
        // A child that ended never answers.
        if (last || (child_.running() && child_.ended())) co_return false;
        co_await parts_.clock.sleep(kPoll);
    }
}

QCoro::Task<bool> BackendManager::waitUntilPortFree(WaitClock::Duration limit) {
    const auto deadline = parts_.clock.now() + limit;
    for (;;) {
        const bool last = parts_.clock.now() >= deadline;
        const bool answered = (co_await probeVersion()).has_value();
        // Both checks are needed: the probe also returns nothing when the port belongs to another
        // user, and that port is not free.
        if (!answered && !portHeldByAnotherUser_) co_return true;
        if (last) co_return false;
        co_await parts_.clock.sleep(kPoll);
    }
}

// ---- Installed copies -----------------------------------------------------

void BackendManager::waitForSpace() {
    // Runs in the background, so the failed start can finish while the wait for room goes on.
    runInBackground(startWhenThereIsSpace(runtime_.startSpaceWait()),
                    QStringLiteral("background helper start on a full disk"));
}

QCoro::Task<void> BackendManager::startWhenThereIsSpace(int wait) {
    // Also keeps valid the bare this pointer that the condition passed to roomAgain() uses during
    // the wait.
    const auto self = shared_from_this();
    // A start since decides.
    if (!co_await runtime_.roomAgain(wait, [this] { return !disposed_ && !underWay_; })) co_return;
    qInfo().noquote() << "There is room for the background helper again; Zivo starts it.";
    // Goes through the full check rather than straight to a child, since a backend may have
    // appeared meanwhile.
    co_await ensure();
}

// ---- Keys -----------------------------------------------------------------

void BackendManager::writeKeys(const EnvUpdates& keys) {
    keys_.write(keys);
}

QCoro::Task<void> BackendManager::saveKeys(EnvUpdates keys) {
    const auto self = shared_from_this();
    EnvUpdates kept;
    for (const auto& [name, value] : keys) {
        // Blank values are skipped, because an empty value in an update means removal. A field
        // left blank thus keeps its stored key: of "  x " and " " only the first is written, as
        // "x".
        if (!value.trimmed().isEmpty()) kept.emplace_back(name, value.trimmed());
    }
    // A write that throws ends the method here, so the backend is not restarted for keys that were
    // not saved.
    if (!kept.empty()) writeKeys(kept);
    co_await restart();
}

QCoro::Task<void> BackendManager::removeKeys(QStringList names) {
    const auto self = shared_from_this();
    EnvUpdates removals;
    // An empty value is what removes a key from the file.
    for (const QString& name : names) removals.emplace_back(name, QString());
    writeKeys(removals);
    co_await restart();
}

SavedKeys BackendManager::savedKeys() const {
    return keys_.saved();
}

std::optional<QString> BackendManager::bundledVersion() const {
    return runtime_.bundledVersion();
}

bool BackendManager::helperRemoved() const {
    return unit_.removedByUser();
}

bool BackendManager::hasLaunchAgent() const {
    return unit_.installed();
}

// ---- Status lines ---------------------------------------------------------

BackendMode BackendManager::modeFor(const Json& info) const {
    // The child is recognised by its pid, since an installed service may exist beside it. After
    // that, an installed unit alone gives launchd, which does not prove that the service is the
    // one answering; runningLine() checks that.
    if (const auto pid = child_.pid(); pid && info.is_object() && info.value("pid", Json()) == Json(*pid))
        return BackendMode::child;
    if (hasLaunchAgent()) return BackendMode::launchd;
    return BackendMode::external;
}

QString BackendManager::runningLine() const {
    const Json info = lastInfo_.value_or(Json::object());
    QString version = textField(info, "version");
    // Tells a backend without a version path, whose info is an empty object, from one that reports
    // its version.
    if (!lastInfo_ || !info.contains("version")) version = QStringLiteral("unknown");
    switch (modeFor(info)) {
        case BackendMode::launchd:
            if (parts_.runsAsService && parts_.runsAsService(info.value("pid", qint64(0)))) {
                return QStringLiteral("Running as a systemd user service · version %1 · starts when you log in.")
                    .arg(version);
            }
            // The service is installed, but another backend holds the port.
            return QStringLiteral("Running · version %1 · not the systemd user service, which is installed.")
                .arg(version);
        case BackendMode::child:
            return QStringLiteral("Running while Zivo is open · version %1.").arg(version);
        default:
            return QStringLiteral("Running · version %1.").arg(version);
    }
}

// Turns the latest probe result into a status, for paths that looked at the port without starting
// anything themselves.
void BackendManager::sayProbed() {
    if (lastInfo_)
        say(runningLine(), modeFor(*lastInfo_));
    else
        say(QStringLiteral("Background helper is not running."), BackendMode::offline);
}

}  // namespace zivo::supervision

#include "app/supervision/backend_manager.h"

#include "app/base/async_latch.h"
#include "app/base/background_task.h"
#include "app/supervision/backend_unit.h"
#include "app/supervision/backend_version.h"
#include "app/supervision/child_output.h"
#include "app/supervision/folder_copy.h"
#include "app/supervision/listening_socket_owner.h"
#include "app/supervision/service_process.h"
#include "platform/env_file/env_file.h"
#include "platform/files/atomic_file.h"
#include "platform/launch_agent/process_runner.h"
#include "platform/launch_agent/systemd_user_agent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <unistd.h>
#include <filesystem>
#include <stdexcept>

namespace zivo::supervision {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kProbeLimit = 1500ms;
constexpr WaitClock::Duration kPoll = 300ms;
constexpr WaitClock::Duration kPortFreeLimit = 10s;
constexpr WaitClock::Duration kAnswerLimit = 20s;
constexpr WaitClock::Duration kBootstrapPause = 1s;
constexpr std::chrono::milliseconds kChildGrace = 3s;
constexpr int kBootstrapTries = 5;
constexpr std::chrono::milliseconds kMoveAsideLimit = 30s;
// Enough of the log's end to hold a child's last line.
constexpr qint64 kOutputTail = 64 * 1024;
// How often a full disk is looked at again for room for the backend.
constexpr WaitClock::Duration kSpaceLook = 2s;

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// The key file through the reader the backend uses, so a FIFO or a folder
// in its place is refused instead of blocking the window's thread.
QString envFileText(const QString& path) {
    const auto text = platform::readEnvFile(std::filesystem::path(path.toStdString()));
    return text ? QString::fromStdString(*text) : QString();
}

QString textField(const Json& info, const char* name) {
    const auto it = info.is_object() ? info.find(name) : info.end();
    return it != info.end() && it->is_string() ? json::toQString(*it) : QString();
}

fs::path pathOf(const QString& text) {
    return fs::path(QFile::encodeName(text).toStdString());
}

void makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create " + folder.toStdString());
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    if (const auto error = platform::replaceFileAtomically(path, bytes)) throw std::runtime_error(error->toStdString());
}

}  // namespace

BackendManager::BackendManager(Parts parts)
    : parts_(std::move(parts)), statusText_(QStringLiteral("Checking the background helper…")) {}

BackendManager::~BackendManager() = default;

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
    return child_ ? std::optional<qint64>(child_->pid()) : std::nullopt;
}

int BackendManager::addListener(std::function<void()> listener) {
    listeners_.emplace(++lastListener_, std::move(listener));
    return lastListener_;
}

void BackendManager::removeListener(int id) {
    listeners_.erase(id);
}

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
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener();
}

std::optional<DataProblem> BackendManager::dataProblem() const {
    // What another program on the port says is none of the app's business.
    return lastInfo_ && !portTaken_ ? dataProblemOf(*lastInfo_) : std::nullopt;
}

BackendReach BackendManager::reach() const {
    return backendReach({currentMode_, underWay_, portTaken_, dataProblem().has_value(), lastError_,
                         diskFull_ ? std::optional<QString>(diskFullSentence(*diskFull_)) : std::nullopt});
}

// ---- Start-up check -------------------------------------------------------

QCoro::Task<void> BackendManager::ensure() {
    const auto self = shared_from_this();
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
    ensureRun_.reset();
    run->open();
}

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
    portHeldByAnotherUser_ = owner && *owner != parts_.uid;
    return portHeldByAnotherUser_;
}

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
    const auto self = shared_from_this();
    if (!version) version = bundledVersion();
    if (!version || disposed_) co_return;
    say(QStringLiteral("Starting the background helper…"), std::nullopt, true);
    diskFull_.reset();
    try {
        if (QFileInfo::exists(parts_.locations.removedMarker) && !QFile::remove(parts_.locations.removedMarker))
            throw std::runtime_error("cannot delete the removed marker");
        const QString executable = copyRuntime(*version);
        makeFolder(QFileInfo(parts_.locations.logPath).path());
        makeFolder(QFileInfo(parts_.locations.unitPath).path());
        makeFolder(parts_.locations.supportDir);
        co_await stopChild();
        co_await parts_.agent->bootout();
        const bool free = co_await waitUntilPortFree(kPortFreeLimit);
        writeUnit(executable);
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
        if (loaded && co_await bundledAnswers(*version)) {
            removeOtherRuntimes(*version);
            say(runningLine(), BackendMode::launchd);
            co_return;
        }
        co_await parts_.agent->bootout();
        removeUnit();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Background helper install failed:" << error.what();
    }
    co_await startChild(*version);
}

QCoro::Task<void> BackendManager::restart() {
    const auto self = shared_from_this();
    say(QStringLiteral("Restarting the background helper…"), std::nullopt, true);
    const Json previousPid = lastInfo_ && lastInfo_->is_object() ? lastInfo_->value("pid", Json()) : Json();
    if (child_) {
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
    removeUnit();
    makeFolder(parts_.locations.supportDir);
    replaceFile(parts_.locations.removedMarker, QByteArrayLiteral("Removed in Zivo Settings.\n"));
    co_await waitUntilPortFree(kPortFreeLimit);
    const std::optional<QString> shipped = bundledVersion();
    if (!shipped) {
        lastInfo_.reset();
        say(QStringLiteral("Background helper removed."), BackendMode::offline);
        co_return;
    }
    co_await startChild(*shipped);
    if (currentMode_ == BackendMode::child) say(QStringLiteral("Removed. Zivo runs its helper only while it’s open."));
}

void BackendManager::writeUnit(const QString& executable) {
    const auto text =
        backendUnitText(parts_.locations.supportDir, executable, parts_.locations.logPath, parts_.address.testPort);
    if (!text) throw std::runtime_error("a path of the service holds a control character");
    replaceFile(parts_.locations.unitPath, text->toUtf8());
}

void BackendManager::removeUnit() {
    QFile::remove(parts_.locations.unitPath);
}

// ---- The child ------------------------------------------------------------

QCoro::Task<void> BackendManager::startChild(QString version, ChildStart start) {
    if (disposed_) co_return;
    const auto self = shared_from_this();
    // Any start takes the place of a planned try; an operation's gets every
    // try again.
    restartPlanned_ = false;
    if (start == ChildStart::asked) restarts_ = ChildRestarts();
    diskFull_.reset();
    int run = 0;
    try {
        const QString executable = copyRuntime(version);
        co_await stopChild();
        std::vector<std::pair<QString, QString>> environment{
            {QStringLiteral("ZIVO_DATA_DIR"), parts_.locations.supportDir}};
        if (parts_.address.testPort)
            environment.emplace_back(QStringLiteral("ZIVO_PORT"), QString::number(*parts_.address.testPort));
        const QString log = childLog();
        // The backend rolls the log over at its cap.
        if (!log.isEmpty()) environment.emplace_back(QStringLiteral("ZIVO_LOG_FILE"), log);
        child_ = parts_.children->start(executable, QFileInfo(executable).path(), environment, log);
        run = ++childRun_;
        startingRun_ = run;
        child_->whenEnded([weak = weak_from_this(), run] {
            if (const auto manager = weak.lock()) manager->childEnded(run);
        });
        if (co_await bundledAnswers(version)) {
            if (startingRun_ == run) startingRun_ = 0;
            restarts_.answered();
            lastError_.reset();
            say(runningLine(), BackendMode::child);
            co_return;
        }
    } catch (const DiskFullError& full) {
        qWarning().noquote() << "Background helper child failed:" << full.what();
        diskFull_ = full.full();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Background helper child failed:" << error.what();
        // Such as a data folder where the backend cannot be installed.
        lastError_ = QString::fromLocal8Bit(error.what());
    }
    lastInfo_ = co_await probeVersion();
    if (run != 0 && startingRun_ == run) startingRun_ = 0;
    if (run != 0 && run == childRun_) {
        if (auto line = childOutputLine()) lastError_ = std::move(line);
    }
    if (lastInfo_) {
        diskFull_.reset();
        say(runningLine(), BackendMode::external);
        co_return;
    }
    if (diskFull_) {
        say(diskFullSentence(*diskFull_), BackendMode::offline);
        waitForSpace();
        co_return;
    }
    // A child that ended, and every try of the restarts, go on to the next
    // try; a child that runs without answering is left running.
    const bool ended = run != 0 && run == childRun_ && childEnded_;
    if (!disposed_ && !restartPlanned_ && (ended || start == ChildStart::again)) {
        startAgainAfter(restarts_.startFailed(parts_.clock.now()));
        co_return;
    }
    say(QStringLiteral("The background helper could not start."), BackendMode::offline);
}

QCoro::Task<void> BackendManager::stopChild() {
    ++childRun_;
    childEnded_ = false;
    restartPlanned_ = false;
    if (!child_) co_return;
    const std::unique_ptr<platform::ChildProcess> child = std::move(child_);
    co_await child->stop(kChildGrace);
}

void BackendManager::childEnded(int run) {
    if (disposed_ || run != childRun_) return;
    childEnded_ = true;
    if (auto line = childOutputLine()) lastError_ = std::move(line);
    if (lastError_)
        qWarning().noquote() << "Background helper child ended by itself; its last line:" << *lastError_;
    else
        qWarning().noquote() << "Background helper child ended by itself.";
    // The start still waiting for it, or the try already planned, goes on.
    if (run == startingRun_ || restartPlanned_) return;
    startAgainAfter(restarts_.ended());
}

void BackendManager::startAgainAfter(std::optional<WaitClock::Duration> wait) {
    if (!wait) {
        say(QStringLiteral("The background helper could not start."), BackendMode::offline);
        return;
    }
    restartPlanned_ = true;
    say(QStringLiteral("Restarting the background helper…"), BackendMode::offline, true);
    runInBackground(startAgain(*wait, childRun_), QStringLiteral("background helper restart"));
}

QCoro::Task<void> BackendManager::startAgain(WaitClock::Duration wait, int run) {
    const auto self = shared_from_this();
    co_await parts_.clock.sleep(wait);
    // An operation started or stopped the child meanwhile.
    if (disposed_ || !restartPlanned_ || run != childRun_) co_return;
    const std::optional<QString> shipped = bundledVersion();
    if (!shipped) {
        restartPlanned_ = false;
        lastInfo_ = co_await probeVersion();
        sayProbed();
        co_return;
    }
    co_await startChild(*shipped, ChildStart::again);
}

void BackendManager::dispose() {
    disposed_ = true;
    listeners_.clear();
    adoptedWatch_.reset();
    if (child_) {
        child_->terminateAndRelease();
        child_.reset();
    }
}

// ---- A backend found running ----------------------------------------------

void BackendManager::followAdopted() {
    const qint64 pid = lastInfo_ && lastInfo_->is_object() ? lastInfo_->value("pid", qint64(0)) : 0;
    const bool adopted = parts_.endWatch && !disposed_ && !underWay_ && !portTaken_ && pid > 0 &&
                         (currentMode_ == BackendMode::launchd || currentMode_ == BackendMode::external);
    if (!adopted) {
        adoptedWatch_.reset();
        adoptedPid_ = 0;
        return;
    }
    if (adoptedWatch_ && adoptedPid_ == pid) return;
    adoptedPid_ = pid;
    adoptedWatch_ = parts_.endWatch->watch(pid, [weak = weak_from_this(), pid] {
        if (const auto manager = weak.lock()) manager->adoptedEnded(pid);
    });
}

void BackendManager::adoptedEnded(qint64 pid) {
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
        try {
            co_await parts_.agent->kickstart();
        } catch (const std::exception& error) {
            qWarning().noquote() << "Background helper restart failed:" << error.what();
        }
    }
    const auto deadline = parts_.clock.now() + (hasLaunchAgent() ? kAnswerLimit : WaitClock::Duration(0));
    for (;;) {
        lastInfo_ = co_await probeVersion();
        if (lastInfo_ || disposed_ || parts_.clock.now() >= deadline) break;
        co_await parts_.clock.sleep(kPoll);
    }
    const std::optional<QString> shipped = bundledVersion();
    if (lastInfo_ || !shipped || disposed_) {
        sayProbed();
        co_return;
    }
    co_await startChild(*shipped);
}

// ---- The backend log ------------------------------------------------------

QString BackendManager::childLog() {
    const QString log = parts_.locations.logPath;
    // Without its folder the output is dropped rather than the start failed.
    if (!QDir().mkpath(QFileInfo(log).path())) {
        childLogStart_ = 0;
        return QString();
    }
    childLogStart_ = QFileInfo(log).size();
    return log;
}

std::optional<QString> BackendManager::childOutputLine() const {
    QFile log(parts_.locations.logPath);
    if (!log.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = log.size();
    // A log rolled over since the child started holds only its newer lines.
    const qint64 start = size < childLogStart_ ? 0 : childLogStart_;
    if (size <= start) return std::nullopt;
    log.seek(std::max(start, size - kOutputTail));
    return lastOutputLine(log.readAll());
}

// ---- The unusable database ------------------------------------------------

QCoro::Task<QString> BackendManager::moveAside() {
    const auto self = shared_from_this();
    if (!dataProblem() || checkPortOwner()) co_return QStringLiteral("There is no file to move aside.");
    const ProbeAnswer answer = co_await parts_.probe->post(QStringLiteral("/data/move-aside"), kMoveAsideLimit);
    const auto text = [&](const char* name) { return answer.body ? textField(*answer.body, name) : QString(); };
    co_await ensure();
    if (answer.status == 200) {
        const QString movedTo = text("moved_to");
        qInfo().noquote() << "The backend's database was moved aside to" << movedTo;
        // A damaged file's answer says what could still be read into the fresh one.
        const QString said = text("message");
        if (!said.isEmpty()) co_return said;
        co_return QStringLiteral("Moved the old file to %1. Zivo started fresh.").arg(movedTo);
    }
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
        if (info && textField(*info, "full") == version) {
            lastInfo_ = info;
            co_return true;
        }
        // A child that ended never answers.
        if (last || (child_ && childEnded_)) co_return false;
        co_await parts_.clock.sleep(kPoll);
    }
}

QCoro::Task<bool> BackendManager::waitUntilPortFree(WaitClock::Duration limit) {
    const auto deadline = parts_.clock.now() + limit;
    for (;;) {
        const bool last = parts_.clock.now() >= deadline;
        const bool answered = (co_await probeVersion()).has_value();
        if (!answered && !portHeldByAnotherUser_) co_return true;
        if (last) co_return false;
        co_await parts_.clock.sleep(kPoll);
    }
}

// ---- Installed copies -----------------------------------------------------

QString BackendManager::copyRuntime(const QString& version) {
    const QString executable = parts_.locations.installedExecutable(version);
    if (QFileInfo::exists(executable)) return executable;
    // Copied into a staging folder first and renamed into place, so a copy
    // cut short is never taken for a finished one; a copy that failed is
    // removed, so it keeps no space.
    const fs::path staging = pathOf(parts_.locations.stagingFolder(version));
    const fs::path bundled = pathOf(parts_.locations.bundledDir);
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    try {
        fs::create_directories(staging);
        const fs::path copy = staging / "zivo-backend";
        parts_.copyFolder(bundled, copy);
        const fs::path installed = pathOf(parts_.locations.installedFolder(version));
        fs::remove_all(installed);
        fs::rename(staging, installed);
    } catch (const fs::filesystem_error& error) {
        fs::remove_all(staging, ignored);
        if (isDiskFull(error.code())) throw DiskFullError({filesSize(bundled), parts_.locations.supportDir});
        throw fs::filesystem_error("Could not copy the backend", error.path1(), error.code());
    }
    return executable;
}

void BackendManager::waitForSpace() {
    runInBackground(startWhenThereIsSpace(++spaceWait_), QStringLiteral("background helper start on a full disk"));
}

QCoro::Task<void> BackendManager::startWhenThereIsSpace(int wait) {
    const auto self = shared_from_this();
    for (;;) {
        co_await parts_.clock.sleep(kSpaceLook);
        // A start since, or a later wait, decides.
        if (disposed_ || wait != spaceWait_ || !diskFull_ || underWay_) co_return;
        const std::optional<QString> version = bundledVersion();
        if (!version) co_return;
        const std::optional<std::uintmax_t> free = parts_.freeSpace(pathOf(diskFull_->folder));
        if (free && *free < diskFull_->neededBytes) continue;
        // The copy is tried quietly; the start follows once it is made.
        try {
            copyRuntime(*version);
        } catch (const DiskFullError&) {
            continue;
        } catch (const std::exception&) {
            // The start tries again and says why.
        }
        break;
    }
    qInfo().noquote() << "There is room for the background helper again; Zivo starts it.";
    co_await ensure();
}

void BackendManager::removeOtherRuntimes(const QString& version) {
    std::error_code error;
    const fs::path runtime = pathOf(parts_.locations.runtimeDir);
    if (!fs::is_directory(runtime, error)) return;
    for (const auto& entry : fs::directory_iterator(runtime, error)) {
        std::error_code ignored;
        if (!entry.is_directory(ignored) || entry.is_symlink(ignored)) continue;
        if (QFile::decodeName(QByteArray::fromStdString(entry.path().filename().string())) == version) continue;
        fs::remove_all(entry.path(), ignored);
    }
}

// ---- Keys -----------------------------------------------------------------

void BackendManager::writeKeys(const EnvUpdates& keys) {
    for (const auto& [name, value] : keys) {
        if (!isWritableKeyValue(value.trimmed()))
            throw std::invalid_argument("a key holds a line break or another control character");
    }
    makeFolder(parts_.locations.supportDir);
    const QString text = updateEnvText(envFileText(parts_.locations.envPath), keys);
    // A new owner-only file, flushed and renamed over the old one: the key
    // never sits in a file others can read, and a crash never leaves half.
    replaceFile(parts_.locations.envPath, text.toUtf8());
}

QCoro::Task<void> BackendManager::saveKeys(EnvUpdates keys) {
    const auto self = shared_from_this();
    EnvUpdates kept;
    for (const auto& [name, value] : keys) {
        if (!value.trimmed().isEmpty()) kept.emplace_back(name, value.trimmed());
    }
    if (!kept.empty()) writeKeys(kept);
    co_await restart();
}

QCoro::Task<void> BackendManager::removeKeys(QStringList names) {
    const auto self = shared_from_this();
    EnvUpdates removals;
    for (const QString& name : names) removals.emplace_back(name, QString());
    writeKeys(removals);
    co_await restart();
}

SavedKeys BackendManager::savedKeys() const {
    try {
        return keysInEnv(envFileText(parts_.locations.envPath));
    } catch (const platform::EnvFileRefused& refused) {
        qWarning().noquote() << "Zivo:" << refused.what();
        return {};
    }
}

std::optional<QString> BackendManager::bundledVersion() const {
    if (!QFileInfo(parts_.locations.versionFile).isFile() || !QFileInfo(parts_.locations.bundledExecutable()).isFile())
        return std::nullopt;
    const QString text = readText(parts_.locations.versionFile).trimmed();
    if (!isShippedVersionText(text)) return std::nullopt;
    return text;
}

bool BackendManager::helperRemoved() const {
    return QFileInfo::exists(parts_.locations.removedMarker);
}

bool BackendManager::hasLaunchAgent() const {
    return QFileInfo::exists(parts_.locations.unitPath);
}

// ---- Status lines ---------------------------------------------------------

BackendMode BackendManager::modeFor(const Json& info) const {
    if (child_ && info.is_object() && info.value("pid", Json()) == Json(child_->pid())) return BackendMode::child;
    if (hasLaunchAgent()) return BackendMode::launchd;
    return BackendMode::external;
}

QString BackendManager::runningLine() const {
    const Json info = lastInfo_.value_or(Json::object());
    QString version = textField(info, "version");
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

void BackendManager::sayProbed() {
    if (lastInfo_)
        say(runningLine(), modeFor(*lastInfo_));
    else
        say(QStringLiteral("Background helper is not running."), BackendMode::offline);
}

}  // namespace zivo::supervision

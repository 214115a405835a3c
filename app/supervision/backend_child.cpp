/*
 * Starts and stops one child process and reads its last words from the log. Each start and each
 * stop raises the run number, and the callback carries the number of its own start, so news of an
 * earlier child can be recognised and ignored.
 */
#include "app/supervision/backend_child.h"

#include "app/supervision/child_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zivo::supervision {

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kChildGrace = 3s;
// Enough of the log's end to hold a child's last line.
constexpr qint64 kOutputTail = 64 * 1024;

}  // namespace

BackendChild::BackendChild(std::shared_ptr<platform::ChildLauncher> launcher, QString logPath)
    : launcher_(std::move(launcher)), logPath_(std::move(logPath)) {}

BackendChild::~BackendChild() = default;

std::optional<qint64> BackendChild::pid() const {
    return process_ ? std::optional<qint64>(process_->pid()) : std::nullopt;
}

int BackendChild::start(const QString& executable, std::vector<std::pair<QString, QString>> environment,
                        std::function<void(int run)> onEnded) {
    QString log = logPath_;
    // Without its folder the output is dropped rather than the start failed.
    if (!QDir().mkpath(QFileInfo(log).path())) log.clear();
    // Taken before the launch, so that lastLine() does not quote an earlier child.
    logStart_ = log.isEmpty() ? 0 : QFileInfo(log).size();
    if (!log.isEmpty()) environment.emplace_back(QStringLiteral("ZIVO_LOG_FILE"), log);
    process_ = launcher_->start(executable, QFileInfo(executable).path(), environment, log);
    const int run = ++run_;
    process_->whenEnded([onEnded = std::move(onEnded), run] { onEnded(run); });
    return run;
}

bool BackendChild::noteEnded(int run) {
    if (run != run_) return false;
    ended_ = true;
    return true;
}

// The run is raised and the process moved out before the wait, so during it running() is already
// false and a late end no longer matches.
QCoro::Task<void> BackendChild::stop() {
    ++run_;
    ended_ = false;
    if (!process_) co_return;
    const std::unique_ptr<platform::ChildProcess> process = std::move(process_);
    co_await process->stop(kChildGrace);
}

void BackendChild::release() {
    if (!process_) return;
    process_->terminateAndRelease();
    process_.reset();
}

std::optional<QString> BackendChild::lastLine() const {
    QFile log(logPath_);
    if (!log.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = log.size();
    // A log rolled over since the child started holds only its newer lines.
    const qint64 start = size < logStart_ ? 0 : logStart_;
    if (size <= start) return std::nullopt;
    // Reads at most the tail, but never from before this child's start: with a start at 100000 and
    // a size of 200000 it reads from 134464.
    log.seek(std::max(start, size - kOutputTail));
    return lastOutputLine(log.readAll());
}

}  // namespace zivo::supervision

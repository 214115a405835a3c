/*
 * Starts programs as child processes and keeps a record of each by process id until its end is
 * known and its caller has released it. Both the timed check and a status query go through the
 * same non-blocking sweep, which collects ended children so that none stays a zombie. Ending and
 * releasing may come in either order, and whichever comes second lets the record go.
 */
#include "host/services/desktop_control/launched_programs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace zivo::host::desktop_control {
namespace {

constexpr std::chrono::seconds kReapCheck{1};

}  // namespace

std::optional<std::int64_t> LaunchedPrograms::start(const QStringList& command) {
    if (command.isEmpty() || command.front().isEmpty()) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(command.size()));
    for (const QString& part : command) texts.push_back(part.toLocal8Bit().toStdString());
    // Pointers are taken only once `texts` is complete, since adding strings could move the
    // earlier ones. `texts` must then live until the spawn call returns.
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    // The spawn call finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own, as an app the desktop starts has: a signal to
    // this process's group or terminal does not reach it. It starts with no
    // signal blocked or ignored, whatever this process does with them.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // The system does not let the handling of SIGKILL or SIGSTOP be changed, so both stay out of
    // the set to reset.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv.front(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns the error number itself; zero means a child exists and `pid` is filled
    // in.
    if (failed != 0) return std::nullopt;
    // Overwrites an ended but unreleased record if the system has given its process id out again.
    children_[pid] = Child{};
    reapLater();
    return pid;
}

std::optional<int> LaunchedPrograms::exitStatus(std::int64_t pid) {
    // Sweeps first, so a child that ended since the last timed check is already reported. The
    // status can be asked for repeatedly until release.
    reap();
    const auto child = children_.find(pid);
    return child == children_.end() ? std::nullopt : child->second.status;
}

void LaunchedPrograms::release(std::int64_t pid) {
    const auto child = children_.find(pid);
    if (child == children_.end()) return;
    if (child->second.status) {
        children_.erase(child);
    } else {
        // Still running as far as is known: the record stays so that the sweep can collect the
        // child, and is dropped there.
        child->second.released = true;
    }
}

void LaunchedPrograms::reap() {
    for (auto child = children_.begin(); child != children_.end();) {
        int status = 0;
        // A child with a known status is not waited for again, as its process id may belong to a
        // newer process. A result of 0 means it is still running.
        const pid_t ended = child->second.status ? 0 : ::waitpid(static_cast<pid_t>(child->first), &status, WNOHANG);
        if (ended == static_cast<pid_t>(child->first)) {
            // An exit code of 3 stays 3, while an end by SIGKILL, signal 9, becomes 137.
            child->second.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (ended < 0) {
            // Reaped by someone else: how it ended cannot be told.
            child->second.status = 128;
        }
        if (child->second.status && child->second.released) {
            child = children_.erase(child);
        } else {
            ++child;
        }
    }
}

void LaunchedPrograms::reapLater() {
    // One pending check serves all children, however many are started meanwhile.
    if (reaping_) return;
    reaping_ = true;
    scheduler_.after(kReapCheck, [this] {
        // Cleared before anything else, or the call below would return at once and the checks
        // would stop.
        reaping_ = false;
        reap();
        for (const auto& [pid, child] : children_) {
            // One child without a status is enough to go on; when all have ended, the checks rest
            // until the next start.
            if (!child.status) return reapLater();
        }
    });
}

}  // namespace zivo::host::desktop_control

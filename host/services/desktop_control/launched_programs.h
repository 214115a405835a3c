#pragma once

#include "platform/timers/scheduler.h"

#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>

namespace zivo::host::desktop_control {

// Programs started as children of this process, each in a session of its
// own, so that how one ended can be told: a launcher that passed its work on
// ends with status 0, one that could not start with another. Each is reaped
// once it ends, also long after anyone asked, by a check a second apart on
// the scheduler while any runs; it must outlive the scheduler's pending work.
class LaunchedPrograms {
public:
    explicit LaunchedPrograms(platform::Scheduler& scheduler) : scheduler_(scheduler) {}
    LaunchedPrograms(const LaunchedPrograms&) = delete;
    LaunchedPrograms& operator=(const LaunchedPrograms&) = delete;

    // Starts the program (searched on the PATH) with its arguments; its
    // process id, or none when it could not be started.
    std::optional<std::int64_t> start(const QStringList& command);

    // The status it ended with (128 plus the signal that ended it); none
    // while it runs or when it is not one of these children.
    std::optional<int> exitStatus(std::int64_t pid);

    // No one asks after it any more: forgotten once it has ended.
    void release(std::int64_t pid);

private:
    struct Child {
        std::optional<int> status;
        bool released = false;
    };
    void reap();
    void reapLater();

    platform::Scheduler& scheduler_;
    std::map<std::int64_t, Child> children_;
    bool reaping_ = false;
};

}  // namespace zivo::host::desktop_control

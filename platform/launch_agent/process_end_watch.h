#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

namespace zivo::platform {

// Tells when a process of this machine ends, also one this process did not
// start (a backend found already running).
class ProcessEndWatch {
public:
    // Watching lasts as long as this lives.
    class Watching {
    public:
        virtual ~Watching() = default;
    };

    virtual ~ProcessEndWatch() = default;
    // Calls `ended` once, from the event loop, when the process `pid` ends;
    // soon when no such process runs; never where this system cannot tell.
    virtual std::unique_ptr<Watching> watch(qint64 pid, std::function<void()> ended) = 0;
};

// The watch over a pidfd of the process, which becomes readable at its end.
class PidfdProcessEndWatch final : public ProcessEndWatch {
public:
    std::unique_ptr<Watching> watch(qint64 pid, std::function<void()> ended) override;
};

}  // namespace zivo::platform

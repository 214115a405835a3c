#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zivo::testing {

// One QCoreApplication for the whole test program.
inline void ensureQtApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "zivo-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Runs the event loop until `done` holds or the time is up, so a broken test
// fails instead of hanging; answers `done`.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    ensureQtApp();
    if (done()) return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeout.count()) loop.quit();
    });
    tick.start(5);
    loop.exec();
    return done();
}

// Runs the event loop for the given time, for checking that nothing happens.
inline void pumpFor(std::chrono::milliseconds duration) {
    ensureQtApp();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Lets queued deliveries (events, posted continuations) run.
inline void drainEvents() {
    ensureQtApp();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace detail {
template <typename T>
struct TaskState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};
struct VoidState {
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state) {
    try {
        state->value.emplace(co_await task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}

inline QCoro::Task<void> captureVoid(QCoro::Task<void> task, std::shared_ptr<VoidState> state) {
    try {
        co_await task;
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}
}  // namespace detail

// Runs a task to its end with a bounded wait; rethrows its exception.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    ensureQtApp();
    auto state = std::make_shared<detail::TaskState<T>>();
    detail::capture(std::move(task), state);
    if (!waitUntil([&] { return state->done; }, timeout)) throw std::runtime_error("task did not finish in time");
    if (state->error) std::rethrow_exception(state->error);
    return std::move(*state->value);
}

inline void runTask(QCoro::Task<void> task, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    ensureQtApp();
    auto state = std::make_shared<detail::VoidState>();
    detail::captureVoid(std::move(task), state);
    if (!waitUntil([&] { return state->done; }, timeout)) throw std::runtime_error("task did not finish in time");
    if (state->error) std::rethrow_exception(state->error);
}

}  // namespace zivo::testing

#include <QString>
#include <QtGlobal>
#include <vector>

namespace zivo::testing {

// Collects log lines while it lives, so tests can check what was logged.
class LogCapture {
public:
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handle)) { current_ = this; }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<QString>& lines() const { return lines_; }
    int countStartingWith(const QString& prefix) const {
        int n = 0;
        for (const auto& line : lines_) n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (current_) current_->lines_.push_back(message);
    }
    QtMessageHandler previous_;
    std::vector<QString> lines_;
    static inline LogCapture* current_ = nullptr;
};

// Sets an environment variable until the end of the scope, then puts back
// what was there (or unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) { qputenv(name, value); }
    ~ScopedEnv() { old_.isNull() ? qunsetenv(name_) : qputenv(name_, old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
};

}  // namespace zivo::testing

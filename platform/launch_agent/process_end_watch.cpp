/*
 * Tells a callback when a process ends, through a Linux pidfd that becomes readable at that moment
 * and wakes the event loop. A pid that no longer exists is told on a later turn of the loop, while
 * a pid of 0 or below, or a failure to open the pidfd, leaves the watch silent. Destroying the
 * watch disables the notifier before closing its descriptor.
 */
#include "platform/launch_agent/process_end_watch.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zivo::platform {

namespace {

class PidfdWatching final : public ProcessEndWatch::Watching {
public:
    PidfdWatching(qint64 pid, std::function<void()> ended) : ended_(std::make_shared<std::function<void()>>(ended)) {
        if (pid <= 0) return;
        fd_ = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
        if (fd_ < 0 && errno != ESRCH) {
            // A kernel or sandbox without pidfds: the end cannot be heard.
            qWarning("Zivo: cannot watch process %lld: %s", static_cast<long long>(pid), std::strerror(errno));
            return;
        }
        if (fd_ < 0) {
            // No such process (any more): told on the next turn, as an end.
            QTimer::singleShot(0, [ended = std::weak_ptr(ended_)] {
                // The timer holds only a weak pointer, so it finds nothing once the watch was
                // dropped.
                if (const auto told = ended.lock()) tell(*told);
            });
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(qintptr(fd_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
            // The pidfd stays readable after the end, so an enabled notifier would keep firing.
            notifier_->setEnabled(false);
            tell(*ended_);
        });
    }
    ~PidfdWatching() override {
        // Also dropped from inside the notifier's own signal.
        if (notifier_) {
            notifier_->setEnabled(false);
            notifier_.release()->deleteLater();
        }
        if (fd_ >= 0) ::close(fd_);
    }

private:
    // The function is moved out before it runs, so it runs once and survives the watch being
    // dropped from inside it.
    static void tell(std::function<void()>& ended) {
        if (ended) std::exchange(ended, nullptr)();
    }

    int fd_ = -1;
    std::shared_ptr<std::function<void()>> ended_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<ProcessEndWatch::Watching> PidfdProcessEndWatch::watch(qint64 pid, std::function<void()> ended) {
    return std::make_unique<PidfdWatching>(pid, std::move(ended));
}

}  // namespace zivo::platform

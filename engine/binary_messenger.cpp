/*
 * Carries messages between the two ends through a single queue held in MessengerCore. A send
 * becomes a queued task that looks up the receiving side's handler when it runs and hands it a
 * BinaryReply; answering queues the sender's callback as another task, so a round trip takes two
 * deliveries. The drain method runs a pass from the Qt event loop, while settle runs the same
 * passes directly. The mutex is released before a task runs, so tasks may post, send or change
 * handlers.
 */
#include "engine/binary_messenger.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>

namespace zivo::engine {

Q_LOGGING_CATEGORY(zivoMessengerLog, "zivo.engine.messenger")

struct HandlerEntry {
    BinaryMessageHandler handler;
    const void* owner = nullptr;
};

// Owned by the messenger and held only weakly by replies and queued deliveries, so a reply that
// outlives the messenger fails to lock it and drops its answer.
struct MessengerCore {
    mutable std::mutex mutex;
    std::deque<std::function<void()>> queue;
    // True from the moment a drain is requested until it starts, so a burst of posts costs one
    // event.
    bool scheduled = false;
    QPointer<BinaryMessenger> messenger;
    std::unordered_map<QString, HandlerEntry> handlers[2];
};

namespace {
int sideIndex(MessengerEnd::Side side) {
    return side == MessengerEnd::Side::Host ? 0 : 1;
}
}  // namespace

BinaryReply::BinaryReply(std::weak_ptr<MessengerCore> core, std::function<void(const QByteArray&)> onReply)
    : core_(std::move(core)), onReply_(std::move(onReply)), pending_(true) {}

BinaryReply::BinaryReply(BinaryReply&& other) noexcept
    : core_(std::move(other.core_)), onReply_(std::move(other.onReply_)), pending_(other.pending_) {
    // Otherwise the moved-from reply's destructor would try to answer as well.
    other.pending_ = false;
}

BinaryReply& BinaryReply::operator=(BinaryReply&& other) noexcept {
    if (this != &other) {
        if (pending_) {
            // The callback held so far is about to be overwritten, so its caller gets the empty
            // answer now.
            reply(QByteArray());
        }
        core_ = std::move(other.core_);
        onReply_ = std::move(other.onReply_);
        pending_ = other.pending_;
        other.pending_ = false;
    }
    return *this;
}

BinaryReply::~BinaryReply() {
    if (pending_) {
        reply(QByteArray());
    }
}

void BinaryReply::reply(const QByteArray& message) {
    if (!pending_) {
        return;
    }
    // Cleared before the early returns, so a reply whose messenger is gone also counts as
    // answered.
    pending_ = false;
    auto core = core_.lock();
    if (!core || !onReply_) {
        return;
    }
    BinaryMessenger* messenger = core->messenger.data();
    if (messenger == nullptr) {
        return;
    }
    // Queued, not called, so a handler that answers at once does not run the sender's callback
    // inside itself.
    messenger->post([callback = std::move(onReply_), message] { callback(message); });
}

void MessengerEnd::send(const QString& channel, const QByteArray& message, BinaryReplyCallback onReply) {
    const Side to = side_ == Side::Host ? Side::App : Side::Host;
    messenger_.deliver(to, channel, message, std::move(onReply));
}

void MessengerEnd::setMessageHandler(const QString& channel, BinaryMessageHandler handler, const void* owner) {
    auto& core = *messenger_.core_;
    std::lock_guard lock(core.mutex);
    // An end registers under its own side and sends to the opposite one: the host's handlers sit
    // in slot 0, which the app's sends read.
    auto& handlers = core.handlers[sideIndex(side_)];
    if (!handler) {
        handlers.erase(channel);
    } else {
        handlers[channel] = HandlerEntry{std::move(handler), owner};
    }
}

void MessengerEnd::removeMessageHandlerOwnedBy(const QString& channel, const void* owner) {
    auto& core = *messenger_.core_;
    std::lock_guard lock(core.mutex);
    auto& handlers = core.handlers[sideIndex(side_)];
    auto it = handlers.find(channel);
    // When a newer owner has taken over the channel, the older one's removal leaves that handler
    // in place.
    if (it != handlers.end() && it->second.owner == owner) {
        handlers.erase(it);
    }
}

void MessengerEnd::post(std::function<void()> task) {
    messenger_.post(std::move(task));
}

bool MessengerEnd::hasMessageHandler(const QString& channel) const {
    auto& core = *messenger_.core_;
    std::lock_guard lock(core.mutex);
    return core.handlers[sideIndex(side_)].count(channel) != 0;
}

BinaryMessenger::BinaryMessenger(QObject* parent)
    : QObject(parent),
      core_(std::make_shared<MessengerCore>()),
      host_(*this, MessengerEnd::Side::Host),
      app_(*this, MessengerEnd::Side::App) {
    core_->messenger = this;
}

BinaryMessenger::~BinaryMessenger() {
    // Replies still held elsewhere must not reach a messenger that is gone.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(core_->mutex);
        core_->messenger = nullptr;
        // Swapped out so the tasks are destroyed after the lock is released; what they captured
        // may run code on destruction, and the mutex is not recursive.
        dropped.swap(core_->queue);
        core_->handlers[0].clear();
        core_->handlers[1].clear();
    }
}

void BinaryMessenger::post(std::function<void()> task) {
    bool schedule = false;
    {
        std::lock_guard lock(core_->mutex);
        core_->queue.push_back(std::move(task));
        if (!core_->scheduled) {
            core_->scheduled = true;
            schedule = true;
        }
    }
    if (schedule) {
        // A queued call runs on the messenger's own thread, whichever thread posted.
        QMetaObject::invokeMethod(this, &BinaryMessenger::drain, Qt::QueuedConnection);
    }
}

std::size_t BinaryMessenger::pendingDeliveries() const {
    std::lock_guard lock(core_->mutex);
    return core_->queue.size();
}

void BinaryMessenger::deliver(MessengerEnd::Side to, const QString& channel, const QByteArray& message,
                              BinaryReplyCallback onReply) {
    // The task is stored in the core's own queue, so a strong pointer here would make the core
    // keep itself alive.
    std::weak_ptr<MessengerCore> weakCore = core_;
    post([weakCore, to, channel, message, onReply = std::move(onReply)]() mutable {
        auto core = weakCore.lock();
        if (!core) {
            return;
        }
        // Looked up at delivery, so a handler installed after the send but before this task runs
        // still gets the message.
        BinaryMessageHandler handler;
        {
            std::lock_guard lock(core->mutex);
            auto& handlers = core->handlers[sideIndex(to)];
            auto it = handlers.find(channel);
            if (it != handlers.end()) {
                // A copy, so the handler may replace or remove itself while it runs.
                handler = it->second.handler;
            }
        }
        BinaryReply reply(weakCore, std::move(onReply));
        if (!handler) {
            reply.reply(QByteArray());
            return;
        }
        handler(message, std::move(reply));
    });
}

void BinaryMessenger::drain() {
    {
        std::lock_guard lock(core_->mutex);
        // Cleared before the pass: a task that posts then requests the next drain itself, and the
        // check after the pass adds no second one.
        core_->scheduled = false;
    }
    runPass();
    bool schedule = false;
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->queue.empty() && !core_->scheduled) {
            core_->scheduled = true;
            schedule = true;
        }
    }
    if (schedule) {
        QMetaObject::invokeMethod(this, &BinaryMessenger::drain, Qt::QueuedConnection);
    }
}

// A call answered at once needs two passes, one for the handler and one for the callback:
// settle(1) returns false with the callback still queued, settle(2) returns true.
bool BinaryMessenger::settle(int maxPasses) {
    for (int pass = 0; pass < maxPasses; ++pass) {
        if (pendingDeliveries() == 0) {
            return true;
        }
        runPass();
    }
    return pendingDeliveries() == 0;
}

void BinaryMessenger::runPass() {
    std::size_t budget = 0;
    {
        std::lock_guard lock(core_->mutex);
        // With three tasks queued, a fourth posted by the first waits for the next pass.
        budget = core_->queue.size();
    }
    // Only what was queued when this pass began runs now; later deliveries
    // wait for the next pass so timers and painting are not starved.
    while (budget-- > 0) {
        std::function<void()> task;
        {
            std::lock_guard lock(core_->mutex);
            // A task that itself calls settle can empty the queue before this budget is used up.
            if (core_->queue.empty()) {
                break;
            }
            task = std::move(core_->queue.front());
            core_->queue.pop_front();
        }
        // An exception must not unwind through the event loop (which ends
        // the process) nor stop the deliveries queued behind it.
        try {
            task();
        } catch (const std::exception& e) {
            qCWarning(zivoMessengerLog) << "a delivery threw:" << e.what();
        } catch (...) {
            qCWarning(zivoMessengerLog) << "a delivery threw";
        }
    }
}

}  // namespace zivo::engine

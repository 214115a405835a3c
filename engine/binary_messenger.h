#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace zivo::engine {

class BinaryMessenger;
struct MessengerCore;

// The answer side of one delivered message. It answers exactly once: a second
// reply is dropped, and a reply destroyed unanswered answers empty (the
// not-implemented answer), so no caller waits for ever.
class BinaryReply {
public:
    BinaryReply() = default;
    BinaryReply(std::weak_ptr<MessengerCore> core, std::function<void(const QByteArray&)> onReply);
    BinaryReply(BinaryReply&& other) noexcept;
    BinaryReply& operator=(BinaryReply&& other) noexcept;
    BinaryReply(const BinaryReply&) = delete;
    BinaryReply& operator=(const BinaryReply&) = delete;
    ~BinaryReply();

    void reply(const QByteArray& message);
    bool answered() const { return !pending_; }

private:
    std::weak_ptr<MessengerCore> core_;
    std::function<void(const QByteArray&)> onReply_;
    bool pending_ = false;
};

using BinaryMessageHandler = std::function<void(const QByteArray& message, BinaryReply reply)>;
using BinaryReplyCallback = std::function<void(const QByteArray& reply)>;

// One side of the messenger: the host's or the app's. A message sent from one
// side reaches the handler the other side set for that channel.
class MessengerEnd {
public:
    enum class Side { Host, App };

    Side side() const { return side_; }
    const char* sideName() const { return side_ == Side::Host ? "host" : "app"; }

    // Queues the message; the other side's handler runs later on the GUI
    // thread, never inside this call. A channel without a handler answers empty.
    void send(const QString& channel, const QByteArray& message, BinaryReplyCallback onReply = {});

    // A null handler removes the channel's handler. `owner` lets a channel
    // object remove only what it installed itself.
    void setMessageHandler(const QString& channel, BinaryMessageHandler handler, const void* owner = nullptr);
    void removeMessageHandlerOwnedBy(const QString& channel, const void* owner);
    bool hasMessageHandler(const QString& channel) const;

    // Queues a task on the shared delivery FIFO.
    void post(std::function<void()> task);

private:
    friend class BinaryMessenger;
    MessengerEnd(BinaryMessenger& messenger, Side side) : messenger_(messenger), side_(side) {}

    BinaryMessenger& messenger_;
    Side side_;
};

// The in-process messenger joining host and app. Every delivery - calls,
// answers and host events alike - goes through one FIFO drained on the
// thread that owns the messenger (the GUI thread), so order is kept across
// channels and a handler never runs inside its sender's call.
class BinaryMessenger : public QObject {
    Q_OBJECT
public:
    explicit BinaryMessenger(QObject* parent = nullptr);
    ~BinaryMessenger() override;

    MessengerEnd& hostEnd() { return host_; }
    MessengerEnd& appEnd() { return app_; }

    // Appends a task to the delivery FIFO. Safe from any thread.
    void post(std::function<void()> task);
    std::size_t pendingDeliveries() const;

    // Runs the queued deliveries now, and those they queue in turn, until
    // none is left or `maxPasses` passes have run. Answers an app being taken
    // apart still waits for reach it while what they resume into is alive.
    // Returns whether the queue ran dry.
    bool settle(int maxPasses);

private:
    friend class MessengerEnd;
    void deliver(MessengerEnd::Side to, const QString& channel, const QByteArray& message, BinaryReplyCallback onReply);
    void drain();
    // Runs what was queued when the pass began.
    void runPass();

    std::shared_ptr<MessengerCore> core_;
    MessengerEnd host_;
    MessengerEnd app_;
};

}  // namespace zivo::engine

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace zivo {

// A current value with listeners told synchronously of every value set.
template <typename T>
class Listenable {
public:
    using Listener = std::function<void(const T&)>;

    explicit Listenable(T initial) : value_(std::move(initial)) {}

    const T& value() const { return value_; }

    int addListener(Listener listener) {
        listeners_.emplace(++lastId_, std::move(listener));
        return lastId_;
    }
    void removeListener(int id) { listeners_.erase(id); }

    void set(T value) {
        value_ = std::move(value);
        // A listener may add or remove listeners while it is told.
        const auto listeners = listeners_;
        for (const auto& [id, listener] : listeners) listener(value_);
    }

private:
    T value_;
    std::map<int, Listener> listeners_;
    int lastId_ = 0;
};

// Delivers each value later, from the event loop, to whoever listened when it
// was added; nothing is replayed to later listeners. Closing stops deliveries.
template <typename T>
class Broadcast {
public:
    using Listener = std::function<void(const T&)>;

    int listen(Listener listener) {
        listeners_->emplace(++lastId_, std::make_shared<Listener>(std::move(listener)));
        return lastId_;
    }
    void cancel(int id) { listeners_->erase(id); }

    void add(const T& value) {
        if (closed_) return;
        for (const auto& [id, listener] : *listeners_) {
            QMetaObject::invokeMethod(
                &context_,
                [listeners = std::weak_ptr(listeners_), id = id, value] {
                    // Skip a listener that cancelled before the delivery.
                    if (const auto alive = listeners.lock()) {
                        if (const auto it = alive->find(id); it != alive->end()) (*it->second)(value);
                    }
                },
                Qt::QueuedConnection);
        }
    }

    void close() { closed_ = true; }
    bool isClosed() const { return closed_; }

private:
    QObject context_;  // queued deliveries die with the broadcast
    std::shared_ptr<std::map<int, std::shared_ptr<Listener>>> listeners_ =
        std::make_shared<std::map<int, std::shared_ptr<Listener>>>();
    int lastId_ = 0;
    bool closed_ = false;
};

}  // namespace zivo

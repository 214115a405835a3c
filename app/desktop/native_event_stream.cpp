/*
 * Queues events for each listener on the Qt event loop and holds them back while nobody listens. A
 * held event moves from buffer_ to flushing_ when a listener arrives, and from there to one posted
 * call per listener; with listeners present and no flush pending, an event skips both.
 */
#include "app/desktop/native_event_stream.h"

#include <iterator>

namespace zivo::desktop {

int NativeEventStream::listen(Listener listener) {
    // Asked before the insert, since afterwards the map is no longer empty.
    const bool first = listeners_->empty();
    listeners_->emplace(++lastId_, std::make_shared<Listener>(std::move(listener)));
    if (first) flushBuffer();
    return lastId_;
}

void NativeEventStream::cancel(int id) {
    listeners_->erase(id);
}

void NativeEventStream::add(NativeEvent event) {
    if (listeners_->empty()) {
        buffer_.push_back(std::move(event));
    } else if (flushPosted_) {
        flushing_.push_back(std::move(event));
    } else {
        addToListeners(event);
    }
}

void NativeEventStream::flushBuffer() {
    if (buffer_.empty()) return;
    // Appended, not assigned: if A waits in flushing_, the listener leaves, B is buffered and a
    // new listener joins, one task delivers A and then B.
    flushing_.insert(flushing_.end(), std::make_move_iterator(buffer_.begin()), std::make_move_iterator(buffer_.end()));
    buffer_.clear();
    if (flushPosted_) return;
    flushPosted_ = true;
    QMetaObject::invokeMethod(
        &context_, [this] { deliverFlushed(); }, Qt::QueuedConnection);
}

void NativeEventStream::deliverFlushed() {
    flushPosted_ = false;
    std::vector<NativeEvent> events;
    events.swap(flushing_);
    if (listeners_->empty()) {
        // Everyone left before the hand-over: keep the events, older first,
        // for the next listener rather than dropping them.
        events.insert(events.end(), std::make_move_iterator(buffer_.begin()), std::make_move_iterator(buffer_.end()));
        buffer_ = std::move(events);
        return;
    }
    for (const NativeEvent& event : events) addToListeners(event);
}

void NativeEventStream::addToListeners(const NativeEvent& event) {
    // The receivers are fixed at this point: a listener that joins after these posts does not get
    // the event.
    for (const auto& [id, listener] : *listeners_) {
        QMetaObject::invokeMethod(
            &context_,
            [listeners = std::weak_ptr<Listeners>(listeners_), id = id, event] {
                // A listener that cancelled before the delivery is skipped.
                if (const auto alive = listeners.lock()) {
                    if (const auto it = alive->find(id); it != alive->end()) {
                        // Holds the function alive during the call, since a listener may cancel
                        // itself and so erase its own map entry.
                        const std::shared_ptr<Listener> keep = it->second;
                        (*keep)(event);
                    }
                }
            },
            Qt::QueuedConnection);
    }
}

}  // namespace zivo::desktop

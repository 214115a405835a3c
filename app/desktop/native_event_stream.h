#pragma once

#include "app/desktop/native_event.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zivo::desktop {

// The one stream of typed host events. Deliveries always happen later, from
// the event loop, in emission order. While nobody listens, events wait in an
// unbounded buffer; when the stream gains a listener (its first, or again
// after losing all), the buffer is handed over in one posted task, so every
// listener that subscribes in the same turn receives all of it.
class NativeEventStream {
public:
    using Listener = std::function<void(const NativeEvent&)>;

    NativeEventStream() = default;
    NativeEventStream(const NativeEventStream&) = delete;
    NativeEventStream& operator=(const NativeEventStream&) = delete;

    // Answers an id for cancel.
    int listen(Listener listener);
    // The events of one type only; this counts as listening to the stream.
    template <typename Event>
    int listenTo(std::function<void(const Event&)> listener) {
        return listen([listener = std::move(listener)](const NativeEvent& event) {
            if (const auto* typed = std::get_if<Event>(&event)) listener(*typed);
        });
    }
    void cancel(int id);

    void add(NativeEvent event);

private:
    using Listeners = std::map<int, std::shared_ptr<Listener>>;

    void flushBuffer();
    void deliverFlushed();
    void addToListeners(const NativeEvent& event);

    QObject context_;  // posted work dies with the stream
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
    int lastId_ = 0;
    std::vector<NativeEvent> buffer_;
    // Events handed over by a flush whose task has not run yet. Events emitted
    // meanwhile join them, so they cannot overtake older buffered events.
    std::vector<NativeEvent> flushing_;
    bool flushPosted_ = false;
};

}  // namespace zivo::desktop

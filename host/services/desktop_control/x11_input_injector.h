#pragma once

#include "host/services/desktop_control/input_injector.h"
#include "host/services/desktop_control/rules/key_places.h"
#include "platform/timers/clock.h"
#include "platform/timers/scheduler.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

struct xcb_connection_t;

namespace zivo::host::desktop_control {

// Keyboard input made with the XTEST extension on a connection of its own.
// Typed text and key presses join one queue and go out in order, one key
// event at a time with a short gap, as typing tools send them, on the
// scheduler: a long text never holds up the main loop. A character the
// keyboard map has is typed on its own key, with Shift when that gives it.
// Only a character the map lacks is lent a keycode the map leaves empty: the
// map is changed before its first event, and a lent keycode is not given
// another character, nor emptied again, until two seconds after its last
// event, as an app reads a key with the map as it stands when it gets to it.
// Without an X display or XTEST every request fails. It must outlive the
// scheduler's pending work.
class X11InputInjector final : public InputInjector {
public:
    X11InputInjector(platform::Scheduler& scheduler, const platform::Clock& clock, const QString& display = {});
    ~X11InputInjector() override;
    X11InputInjector(const X11InputInjector&) = delete;
    X11InputInjector& operator=(const X11InputInjector&) = delete;

    // Queues the chunk's characters; false, with nothing queued, when one of
    // them has no key and none can be lent.
    bool type(const QString& chunk) override;
    // Queues the key with its modifiers held; false when a key is missing.
    bool press(const X11KeyPress& key) override;

    // Key events are still to be sent, or lent keycodes still to be emptied.
    bool busy() const { return !steps_.empty() || !events_.empty() || !lent_.empty(); }

private:
    // One key to send: a keysym, with modifiers (keysyms) held around it.
    struct Step {
        std::uint32_t keysym = 0;
        std::vector<std::uint32_t> modifiers;
    };
    struct Event {
        std::uint8_t keycode = 0;
        bool down = false;
    };
    bool readKeymap(KeyboardMap& map);
    // Where a keysym is typed without lending a keycode: on a key the map
    // gives it, with Shift when that has a key too.
    std::optional<KeyPlace> placeFor(const KeyboardMap& map, std::uint32_t keysym) const;
    bool typable(const KeyboardMap& map, std::uint32_t keysym) const;
    void enqueue(std::vector<Step> steps);
    void pumpAfter(std::chrono::microseconds delay);
    void pump();
    // Turns the next step into events; false when it must wait `wait` first.
    bool expand(const Step& step, std::chrono::microseconds& wait);
    void send(const Event& event);
    void sync();
    void restore();

    platform::Scheduler& scheduler_;
    const platform::Clock& clock_;
    xcb_connection_t* connection_ = nullptr;
    bool xtest_ = false;
    std::deque<Step> steps_;
    std::deque<Event> events_;
    bool pumping_ = false;
    std::map<std::uint8_t, LentKey> lent_;
    std::uint64_t sent_ = 0;
};

// Whether the display (empty: $DISPLAY) can make up key presses (XTEST).
bool inputSynthesisAvailable(const QString& display = {});

}  // namespace zivo::host::desktop_control

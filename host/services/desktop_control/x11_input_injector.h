#pragma once

#include "host/services/desktop_control/input_injector.h"
#include "platform/timers/scheduler.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

struct xcb_connection_t;

namespace zivo::host::desktop_control {

// Keyboard input made with the XTEST extension on a connection of its own.
// Keys of the key table press the keycodes the keyboard map gives them.
// Typed text goes character by character: each one's keysym is put on a
// keycode the map leaves empty, pressed and released; those keycodes are
// emptied again a second after the last typing, once the app in front has
// read the keys (and on destruction). Without an X display or XTEST every
// request fails. Its restore waits on the scheduler: it must outlive that
// scheduler's pending work.
class X11InputInjector final : public InputInjector {
public:
    explicit X11InputInjector(platform::Scheduler& scheduler, const QString& display = {});
    ~X11InputInjector() override;
    X11InputInjector(const X11InputInjector&) = delete;
    X11InputInjector& operator=(const X11InputInjector&) = delete;

    bool type(const QString& chunk) override;
    bool press(const X11KeyPress& key) override;

    // Keycodes still hold typed characters' keysyms.
    bool restorePending() const { return !borrowed_.empty(); }

private:
    struct Keymap {
        std::uint8_t first = 0;
        std::uint8_t perKeycode = 0;
        std::vector<std::uint32_t> keysyms;
    };
    bool readKeymap(Keymap& map);
    std::uint8_t keycodeFor(const Keymap& map, std::uint32_t keysym) const;
    std::uint8_t borrow(Keymap& map, std::uint32_t keysym);
    void tap(std::uint8_t keycode, bool down);
    void sync();
    void restore();

    platform::Scheduler& scheduler_;
    xcb_connection_t* connection_ = nullptr;
    bool xtest_ = false;
    // Empty keycodes holding a typed keysym, and the next one to take.
    std::map<std::uint8_t, std::uint32_t> borrowed_;
    std::size_t nextSpare_ = 0;
    std::uint64_t typing_ = 0;
};

// Whether the display (empty: $DISPLAY) can make up key presses (XTEST).
bool inputSynthesisAvailable(const QString& display = {});

}  // namespace zivo::host::desktop_control

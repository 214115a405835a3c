#pragma once

#include "host/services/desktop_control/rules/shortcuts.h"

#include <QString>

namespace zivo::host::desktop_control {

// Synthetic keyboard input into the app in front.
class InputInjector {
public:
    virtual ~InputInjector() = default;
    // Types one chunk of text; false when its events could not be made.
    virtual bool type(const QString& chunk) = 0;
    // Presses and releases one key with its modifiers held.
    virtual bool press(const X11KeyPress& key) = 0;
};

// A session where no input can be made: every request fails.
class NoInputInjector final : public InputInjector {
public:
    bool type(const QString&) override { return false; }
    bool press(const X11KeyPress&) override { return false; }
};

}  // namespace zivo::host::desktop_control

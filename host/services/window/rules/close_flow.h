#pragma once

#include "engine/method_response.h"

namespace zivo::host {

// The main window's close flow: shown -> closing (the app animates, a
// fallback timer is armed) -> hidden. It decides; the window acts.
class CloseFlow {
public:
    static constexpr int fallbackMs = 3000;

    bool closing() const { return closing_; }

    // A user's close request. True when a close begins: the window arms the
    // fallback and asks the app. A hidden window, or one already closing,
    // ignores it.
    bool requestClose(bool windowVisible) {
        if (!windowVisible || closing_) {
            return false;
        }
        closing_ = true;
        return true;
    }

    // The app's `closing` call, which re-arms the fallback.
    void beginClosing() { closing_ = true; }

    // The app has no handler for closeRequested yet or failed it: hide now.
    static bool answerHides(engine::MethodResponse::Kind kind) {
        return kind == engine::MethodResponse::Kind::NotImplemented || kind == engine::MethodResponse::Kind::Error;
    }

    // hideWindow and the fallback hide only a closing window, so a stray one
    // after `present` does nothing.
    bool hideWindowHides() const { return closing_; }
    bool fallbackHides() const { return closing_; }

    void hidden() { closing_ = false; }
    void presented() { closing_ = false; }

private:
    bool closing_ = false;
};

}  // namespace zivo::host

#pragma once

#include "platform/launch_agent/process_runner.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace zivo::host::desktop_control {

// Turns Do Not Disturb on or off: the user's own program "Zivo Focus On" or
// "Zivo Focus Off" in the focus folder when it is there and executable,
// else the notification server's pause program when there is one.
class FocusSwitch {
public:
    struct Options {
        // $XDG_CONFIG_HOME/Zivo/focus
        QString folder;
        // A program taking "set-paused true|false" (dunstctl); empty when the
        // notification server has none.
        QString pauseProgram;
    };
    FocusSwitch(platform::ProcessRunner& runner, Options options) : runner_(runner), options_(std::move(options)) {}

    // True when the program ran and exited with 0 within its time.
    QCoro::Task<bool> turn(bool on);

private:
    platform::ProcessRunner& runner_;
    Options options_;
};

// The folder of the user's Do Not Disturb programs.
QString standardFocusFolder();

}  // namespace zivo::host::desktop_control

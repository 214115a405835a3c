#pragma once

#include "host/services/desktop_control/rules/status_controls.h"
#include "platform/launch_agent/process_runner.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace zivo::host::desktop_control {

// The default output through `pactl`: reads its level and mute, makes the
// action's change and answers the reading. None when `pactl` is missing or
// the sound server does not answer.
class PactlVolume {
public:
    // `pactl`: the program's absolute path, empty when it is not installed.
    PactlVolume(platform::ProcessRunner& runner, QString pactl) : runner_(runner), pactl_(std::move(pactl)) {}

    QCoro::Task<std::optional<VolumeReading>> run(VolumeRequest request);

private:
    QCoro::Task<std::optional<QString>> pactl(QStringList arguments);

    platform::ProcessRunner& runner_;
    QString pactl_;
};

}  // namespace zivo::host::desktop_control

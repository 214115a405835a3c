#pragma once

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// What the output-volume script answers: the level it ends on and whether
// the output is muted.
struct VolumeReading {
    long long level = 0;
    bool muted = false;
    bool operator==(const VolumeReading&) const = default;
};

// The script for a volume action (set, up, down, mute, unmute, get): the head
// that reads the volume, the action's lines and the tail that answers
// "LEVEL,MUTED". `level` counts for set only (0 when absent). None for any
// other action.
std::optional<QString> volumeScript(const QString& action, std::optional<long long> level);

// The script's answer: exactly two non-empty comma-separated pieces, the
// first a decimal integer; muted when the second is "true".
std::optional<VolumeReading> parseVolume(const QString& text);

}  // namespace zivo::host::desktop_control

#pragma once

#include "host/services/desktop_control/rules/volume_script.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace zivo::host::desktop_control {

// How a status report or control ended: the answer's `success` and the
// sentence the user hears.
struct StatusOutcome {
    bool success = false;
    QString message;
    bool operator==(const StatusOutcome&) const = default;
};

// A volume request that may run: the action and, for set, the level after
// `clamp` over 0...100.
struct VolumeRequest {
    QString action;
    std::optional<long long> level;
    bool operator==(const VolumeRequest&) const = default;
};

// The volume keys read: `action` (get when absent) one of set, up, down,
// mute, unmute and get; set needs a number for `level`.
std::variant<VolumeRequest, StatusOutcome> volumeRequest(const std::optional<QString>& action,
                                                         const std::optional<QString>& level);

// The output's level (0...100) and mute as the sound server has them.
struct SinkState {
    long long level = 0;
    bool muted = false;
};

// What one volume action changes on the output and what it answers: set
// unmutes only above 0, up unmutes and stops at 100, down stops at 0 and
// leaves the mute as it is; get, mute and unmute answer the level before.
struct VolumeChange {
    std::optional<long long> level;
    std::optional<bool> muted;
    VolumeReading answer;
    bool operator==(const VolumeChange&) const = default;
};
VolumeChange volumeChange(const VolumeRequest& request, SinkState current);

// The sentence for a volume action: the reading, or none when the sound
// server could not be read or changed.
StatusOutcome volumeOutcome(const QString& action, const std::optional<VolumeReading>& reading);

// The output `sink` in `pactl --format=json list sinks`: its level the
// average of the channels' percentages limited to 0...100, and its mute.
// None when the sink is not listed or its volume or mute is unreadable.
// (The JSON form is read because pactl's text answers follow the user's
// language.)
std::optional<SinkState> pactlSinkState(const QByteArray& json, const QString& sink);

// The backlight's new value: `steps` sixteenths of its range up or down,
// within 0...max.
long long brightnessTarget(long long current, long long max, bool up, long long steps);
inline constexpr const char* kBrightnessUnavailableSentence = "Couldn’t prepare the brightness keys.";

// `on` exactly "true" or "false"; none for anything else.
std::optional<bool> focusRequest(const std::optional<QString>& on);
inline constexpr const char* kFocusRefusalSentence = "Tell me whether to turn Do Not Disturb on or off.";
// `shownFocusFolder`: the folder of the user's Do Not Disturb programs, as
// the user reads it.
StatusOutcome focusOutcome(bool on, bool done, const QString& shownFocusFolder);

// Bytes free and in all on the home folder's file system.
struct StorageReading {
    std::int64_t free = 0;
    std::int64_t total = 0;
};
StatusOutcome storageOutcome(const std::optional<StorageReading>& reading);
inline constexpr const char* kNoBatterySentence = "This computer has no battery.";

// The combined status: the volume, battery, storage and network parts that
// are present, in that order, joined by spaces.
QString combinedStatus(const std::optional<VolumeReading>& volume, const std::optional<QString>& batteryShort,
                       const std::optional<StorageReading>& storage, const QString& network);

}  // namespace zivo::host::desktop_control

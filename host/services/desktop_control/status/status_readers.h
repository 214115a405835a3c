#pragma once

#include "host/services/desktop_control/rules/status_controls.h"
#include "host/services/desktop_control/rules/status_sentences.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// The first backlight: its name, its folder, its value and its range.
struct BacklightDevice {
    QString name;
    QString path;
    long long brightness = 0;
    long long max = 0;
};

// Where the status kinds read and change the computer. Readers marked
// "worker" may block and are only called off the main thread; the rest run
// on the main thread.
class StatusReaders {
public:
    virtual ~StatusReaders() = default;
    // The first internal battery, none without one.
    virtual std::optional<PowerSource> battery() = 0;
    // Worker: the home folder's file system.
    virtual std::optional<StorageReading> storage() = 0;
    // Worker: blocks up to about a second.
    virtual NetworkState network() = 0;
    // Reads and changes the default output; none when the sound server could
    // not be read or changed.
    virtual QCoro::Task<std::optional<VolumeReading>> volume(VolumeRequest request) = 0;
    virtual std::optional<BacklightDevice> backlight() = 0;
    // Worker: gives the backlight its new value.
    virtual bool setBrightness(const BacklightDevice& device, long long value) = 0;
    // Turns Do Not Disturb on or off; false when nothing could.
    virtual QCoro::Task<bool> focus(bool on) = 0;
    // The folder `focus` looks in for the user's own programs.
    virtual QString focusFolder() const = 0;
};

}  // namespace zivo::host::desktop_control

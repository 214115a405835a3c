/*
 * Joins the separate readers into the one interface the status actions use, passing each its roots
 * and program paths from the options. Most calls go straight through; network and brightness first
 * choose between the live system and plain files. Volume and focus keep long-lived helpers that
 * share the process runner.
 */
#include "host/services/desktop_control/status/system_status_readers.h"

#include "host/services/desktop_control/status/backlight.h"
#include "host/services/desktop_control/status/network_reader.h"
#include "host/services/desktop_control/status/power_supply_reader.h"
#include "host/services/desktop_control/status/storage_reader.h"

#include <QDir>
#include <QStandardPaths>

namespace zivo::host::desktop_control {

// The helpers read from `options_`, not from the moved parameter, so `options_` has to be declared
// before them.
SystemStatusReaders::SystemStatusReaders(platform::ProcessRunner& runner, Options options)
    : options_(std::move(options)), volume_(runner, options_.pactl), focus_(runner, options_.focus) {}

std::optional<PowerSource> SystemStatusReaders::battery() {
    return readPowerSource(options_.sysfs);
}

std::optional<StorageReading> SystemStatusReaders::storage() {
    return readStorage(options_.home);
}

NetworkState SystemStatusReaders::network() {
    // Under a test root the system bus is left alone, as it would describe the real machine.
    // Otherwise the files serve when NetworkManager gives none.
    if (!options_.underTestRoot && !options_.networkFromFilesOnly) {
        if (const auto state = networkFromNetworkManager()) return *state;
    }
    return networkFromFiles(options_.sysfs, options_.proc);
}

// The task uses `volume_` while it runs, so this object must outlive it.
QCoro::Task<std::optional<VolumeReading>> SystemStatusReaders::volume(VolumeRequest request) {
    return volume_.run(std::move(request));
}

std::optional<BacklightDevice> SystemStatusReaders::backlight() {
    return firstBacklight(options_.sysfs);
}

bool SystemStatusReaders::setBrightness(const BacklightDevice& device, long long value) {
    // Under a test root the value goes to the file, so the real screen stays as it is.
    return options_.underTestRoot ? setBrightnessInFile(device, value) : setBrightnessThroughLogind(device, value);
}

QCoro::Task<bool> SystemStatusReaders::focus(bool on) {
    return focus_.turn(on);
}

SystemStatusReaders::Options SystemStatusReaders::standardOptions() {
    Options options;
    options.home = QDir::homePath();
    // A program not found gives an empty path, which the volume and focus helpers take as not
    // installed.
    options.pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    options.focus = {standardFocusFolder(), QStandardPaths::findExecutable(QStringLiteral("dunstctl"))};
    return options;
}

}  // namespace zivo::host::desktop_control

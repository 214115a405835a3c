#pragma once

#include "host/services/desktop_control/status/focus_switch.h"
#include "host/services/desktop_control/status/pactl_volume.h"
#include "host/services/desktop_control/status/status_readers.h"

namespace zivo::host::desktop_control {

// This computer's status through its kernel files, NetworkManager, the sound
// server and logind. Under a test root (`underTestRoot`) nothing asks the
// system bus: the network comes from the files and the backlight's file is
// written itself.
class SystemStatusReaders final : public StatusReaders {
public:
    struct Options {
        QString sysfs = QStringLiteral("/sys");
        QString proc = QStringLiteral("/proc");
        QString home;
        bool underTestRoot = false;
        // The route table and interface folders only, as when NetworkManager
        // does not answer.
        bool networkFromFilesOnly = false;
        // `pactl`'s absolute path, empty when missing.
        QString pactl;
        FocusSwitch::Options focus;
    };
    SystemStatusReaders(platform::ProcessRunner& runner, Options options);

    std::optional<PowerSource> battery() override;
    std::optional<StorageReading> storage() override;
    NetworkState network() override;
    QCoro::Task<std::optional<VolumeReading>> volume(VolumeRequest request) override;
    std::optional<BacklightDevice> backlight() override;
    bool setBrightness(const BacklightDevice& device, long long value) override;
    QCoro::Task<bool> focus(bool on) override;
    QString focusFolder() const override { return options_.focus.folder; }

    // The options for this computer: the user's home folder, `pactl` and
    // `dunstctl` from PATH, the user's focus folder.
    static Options standardOptions();

private:
    Options options_;
    PactlVolume volume_;
    FocusSwitch focus_;
};

}  // namespace zivo::host::desktop_control

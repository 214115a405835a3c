#pragma once

#include "platform/appearance/motion_preference.h"

namespace zivo::platform {

// The desktop's own animation setting, read once: GNOME's (and its
// derivatives') "enable-animations" through gsettings. Where no such setting
// can be read, animations count as allowed.
class DesktopMotionPreference final : public MotionPreference {
public:
    DesktopMotionPreference();

    bool animationsDisabled() const override { return disabled_; }

    // The one preference of the process, read on first use.
    static const DesktopMotionPreference& instance();

private:
    bool disabled_ = false;
};

}  // namespace zivo::platform

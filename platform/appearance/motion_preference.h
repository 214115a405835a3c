#pragma once

namespace zivo::platform {

// Whether the user asked the desktop to keep animations to a minimum.
class MotionPreference {
public:
    virtual ~MotionPreference() = default;

    virtual bool animationsDisabled() const = 0;
};

}  // namespace zivo::platform

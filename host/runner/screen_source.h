#pragma once

#include "host/panels/rules/screen_rect.h"

#include <optional>
#include <vector>

namespace zivo::host {

// The attached screens as the main window needs them, so tests can use
// fake screens.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    // Visible frames (without panels and docks), in the system's screen order.
    virtual std::vector<ScreenRect> visibleFrames() const = 0;
    virtual std::optional<ScreenRect> mainVisibleFrame() const = 0;
    // The visible frame of the screen the rectangle's centre lies on, if any.
    virtual std::optional<ScreenRect> visibleFrameAt(const ScreenRect& rect) const = 0;
};

class QtScreenSource : public ScreenSource {
public:
    std::vector<ScreenRect> visibleFrames() const override;
    std::optional<ScreenRect> mainVisibleFrame() const override;
    std::optional<ScreenRect> visibleFrameAt(const ScreenRect& rect) const override;
};

}  // namespace zivo::host

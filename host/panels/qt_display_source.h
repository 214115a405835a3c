#pragma once

#include "host/panels/desktop_system.h"

class QScreen;

namespace zivo::host::panels {

// The screens Qt reports. A display's identifier is derived from its output
// name, so it stays the same across runs while the output stays connected.
class QtDisplaySource final : public DisplaySource {
public:
    QtDisplaySource();
    std::vector<panel_geometry::Display> displays() const override;
    std::optional<panel_geometry::Display> mainDisplay() const override;

private:
    void watch(QScreen* screen);
};

}  // namespace zivo::host::panels

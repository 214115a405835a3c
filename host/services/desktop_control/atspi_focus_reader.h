#pragma once

#include "host/services/desktop_control/focus_reader.h"

namespace zivo::host::desktop_control {

// The focused element read over the accessibility bus (AT-SPI): in the
// app of the process, the element of its active window whose state says it
// has the focus. Every call gives up after half a second; an app that does
// not speak to the bus has nothing focused.
class AtspiFocusReader final : public FocusReader {
public:
    std::optional<FocusedElement> focused(std::int64_t pid) override;
};

}  // namespace zivo::host::desktop_control

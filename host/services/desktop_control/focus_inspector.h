#pragma once

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// The element holding the keyboard focus in the app in front.
class FocusInspector {
public:
    virtual ~FocusInspector() = default;
    // Its accessibility role name ("entry", "text", "push button"), or none
    // when nothing has the focus or it cannot be read.
    virtual std::optional<QString> focusedRole() = 0;
};

// A session whose focus cannot be read: nothing is focused.
class NoFocusInspector final : public FocusInspector {
public:
    std::optional<QString> focusedRole() override { return std::nullopt; }
};

}  // namespace zivo::host::desktop_control

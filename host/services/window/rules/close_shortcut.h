#pragma once

#include <Qt>

namespace zivo::host {

// Ctrl+W stands in for the close key equivalent: exactly Control (keypad
// ignored) and the key W; Shift, Alt or Meta with it are not a close.
inline bool isCloseShortcut(Qt::KeyboardModifiers modifiers, int key) {
    return (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier && key == Qt::Key_W;
}

}  // namespace zivo::host

#pragma once

namespace zivo::host {

enum class WindowLevel { Normal = 0, Floating = 3 };

// Always-on-top only while the app wants it, no step-aside is active and the
// host is the active application, so the buddy never covers another app in front.
inline WindowLevel levelRule(bool wantsFloating, bool stepAsideActive, bool hostActive) {
    return wantsFloating && !stepAsideActive && hostActive ? WindowLevel::Floating : WindowLevel::Normal;
}

}  // namespace zivo::host

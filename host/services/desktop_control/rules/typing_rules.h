#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace zivo::host::desktop_control {

// The longest text type_text takes, in UTF-16 units.
inline constexpr qsizetype kTypeTextLimit = 2000;

// A text type_text may type: not empty, at most 2000 UTF-16 units.
bool typableText(const QString& text);

// Focused roles that take typed text (accessibility role names): a terminal
// is left out, since what is typed there runs.
bool isEditableRole(const QString& role);

// The page the tab in use was last sent to: the browser's process, when (on
// the monotonic clock) and the element that held the focus right after.
struct Navigation {
    std::int64_t pid = 0;
    std::int64_t atMs = 0;
    std::optional<QString> field;
    bool operator==(const Navigation&) const = default;
};

// How long a navigation makes the next typing wait for its page.
inline constexpr std::int64_t kNavigationWindowMs = 5000;

// The record type_text heeds for an app: one for that process, less than
// five seconds old.
std::optional<Navigation> navigationInUse(const std::optional<Navigation>& record, std::int64_t pid,
                                          std::int64_t nowMs);

// How long an app brought forward by an open settles before the action:
// briefly when it ran before and is not freshly launched.
std::int64_t openSettleMs(bool alreadyRunning, bool freshLaunch);

}  // namespace zivo::host::desktop_control

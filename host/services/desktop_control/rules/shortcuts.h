#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace zivo::host::desktop_control {

// Modifier bits of a key row, as the assistant's key phrases name them.
inline constexpr std::uint64_t kShiftFlag = 0x20000;
inline constexpr std::uint64_t kControlFlag = 0x40000;
inline constexpr std::uint64_t kCommandFlag = 0x100000;

// The same press on an X desktop: a keysym name and the modifiers held
// ("shift", "control", "alt", "super"). The command key's shortcuts become
// their usual Linux forms (control for editing, alt and arrows to go back
// and forward, F11 for full screen).
struct X11KeyPress {
    QString keysym;
    QStringList modifiers;
    bool operator==(const X11KeyPress&) const = default;
};

struct ShortcutRow {
    QString phrase;
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;
    X11KeyPress x11;
};

// The 41 key phrases, in the order they are built.
const std::vector<ShortcutRow>& shortcuts();

// The row for exactly this phrase: no trimming, no case folding.
std::optional<ShortcutRow> shortcutFor(const QString& phrase);

}  // namespace zivo::host::desktop_control

#include "host/services/desktop_control/rules/shortcuts.h"

namespace zivo::host::desktop_control {
namespace {

ShortcutRow row(const char* phrase, std::uint16_t keyCode, std::uint64_t modifiers, const char* keysym,
                QStringList x11Modifiers = {}) {
    return {QString::fromLatin1(phrase), keyCode, modifiers, {QString::fromLatin1(keysym), std::move(x11Modifiers)}};
}

std::vector<ShortcutRow> build() {
    const QString control = QStringLiteral("control");
    const QString shift = QStringLiteral("shift");
    const QString alt = QStringLiteral("alt");
    const QString super = QStringLiteral("super");
    return {
        row("enter", 36, 0, "Return"),
        row("return", 36, 0, "Return"),
        row("tab", 48, 0, "Tab"),
        row("escape", 53, 0, "Escape"),
        row("command a", 0, kCommandFlag, "a", {control}),
        row("command c", 8, kCommandFlag, "c", {control}),
        row("command v", 9, kCommandFlag, "v", {control}),
        row("command n", 45, kCommandFlag, "n", {control}),
        row("page down", 121, 0, "Next"),
        row("page up", 116, 0, "Prior"),
        row("command t", 17, kCommandFlag, "t", {control}),
        row("command w", 13, kCommandFlag, "w", {control}),
        row("command r", 15, kCommandFlag, "r", {control}),
        row("command shift t", 17, kCommandFlag | kShiftFlag, "t", {control, shift}),
        row("control tab", 48, kControlFlag, "Tab", {control}),
        row("control shift tab", 48, kControlFlag | kShiftFlag, "Tab", {control, shift}),
        row("command left bracket", 33, kCommandFlag, "Left", {alt}),
        row("command right bracket", 30, kCommandFlag, "Right", {alt}),
        row("command shift z", 6, kCommandFlag | kShiftFlag, "z", {control, shift}),
        row("command plus", 24, kCommandFlag, "equal", {control}),
        row("command minus", 27, kCommandFlag, "minus", {control}),
        row("command zero", 29, kCommandFlag, "0", {control}),
        row("control command f", 3, kControlFlag | kCommandFlag, "F11"),
        row("command h", 4, kCommandFlag, "h", {super}),
        row("command z", 6, kCommandFlag, "z", {control}),
        row("command s", 1, kCommandFlag, "s", {control}),
        row("command f", 3, kCommandFlag, "f", {control}),
        row("command l", 37, kCommandFlag, "l", {control}),
        row("backspace", 51, 0, "BackSpace"),
        row("delete", 51, 0, "BackSpace"),
        row("forward delete", 117, 0, "Delete"),
        row("space", 49, 0, "space"),
        row("up", 126, 0, "Up"),
        row("down", 125, 0, "Down"),
        row("left", 123, 0, "Left"),
        row("right", 124, 0, "Right"),
        row("home", 115, 0, "Home"),
        row("end", 119, 0, "End"),
        row("command up", 126, kCommandFlag, "Home", {control}),
        row("command down", 125, kCommandFlag, "End", {control}),
        row("shift tab", 48, kShiftFlag, "Tab", {shift}),
    };
}

}  // namespace

const std::vector<ShortcutRow>& shortcuts() {
    static const std::vector<ShortcutRow> table = build();
    return table;
}

std::optional<ShortcutRow> shortcutFor(const QString& phrase) {
    for (const ShortcutRow& r : shortcuts()) {
        if (r.phrase == phrase) return r;
    }
    return std::nullopt;
}

}  // namespace zivo::host::desktop_control

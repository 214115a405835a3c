/*
 * Turns a memory state into the rows the menu shows, each pairing a title with the command it
 * sends. Both functions treat an unknown state as off: normalized by name, items by its last
 * return.
 */
#include "host/services/voice/rules/memory_menu.h"
#include "channels/voice_channel.h"

namespace zivo::host::memory_menu {

namespace command = channels::voice::command;

QString normalized(const std::optional<QString>& state) {
    // The match is exact, so "ON" becomes "off".
    if (state && (*state == QLatin1String("on") || *state == QLatin1String("paused"))) {
        return *state;
    }
    return QStringLiteral("off");
}

std::vector<Row> items(const QString& state) {
    // Built once because the "on" and "paused" menus both end with these two rows; the off menu
    // gives the same open command another title.
    const Row open{QStringLiteral("Open Memory…"), QString::fromLatin1(command::kOpenMemory)};
    const Row off{QStringLiteral("Turn Memory Off"), QString::fromLatin1(command::kMemoryOff)};
    if (state == QLatin1String("on")) {
        return {{QStringLiteral("Memory is on"), {}},
                {QStringLiteral("Pause Memory for 1 Hour"), QString::fromLatin1(command::kMemoryPause1h)},
                {QStringLiteral("Pause Memory Until Tomorrow"), QString::fromLatin1(command::kMemoryPauseTomorrow)},
                off,
                open};
    }
    if (state == QLatin1String("paused")) {
        return {{QStringLiteral("Memory is paused"), {}},
                {QStringLiteral("Resume Memory"), QString::fromLatin1(command::kMemoryResume)},
                off,
                open};
    }
    return {{QStringLiteral("Memory…"), QString::fromLatin1(command::kOpenMemory)}};
}

}  // namespace zivo::host::memory_menu

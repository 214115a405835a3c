#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zivo::host::memory_menu {

// One row of the menu's memory section; an empty action marks a label.
struct Row {
    QString title;
    QString action;
    bool operator==(const Row&) const = default;
};

// "on" and "paused" stay; anything else, also none, is "off".
QString normalized(const std::optional<QString>& state);

std::vector<Row> items(const QString& state);

}  // namespace zivo::host::memory_menu

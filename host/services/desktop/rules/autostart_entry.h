#pragma once

#include <QString>

#include <optional>

namespace zivo::host::autostart_entry {

// The program path as one quoted argument of a desktop entry's Exec key, so
// spaces, quotes, dollars, backquotes, backslashes and percent signs in the
// path stay part of it. Nothing for a path with a control character, which no
// desktop entry line can carry.
std::optional<QString> quotedExec(const QString& program);

// The whole autostart entry that starts the program at login.
std::optional<QString> entryText(const QString& program);

}  // namespace zivo::host::autostart_entry

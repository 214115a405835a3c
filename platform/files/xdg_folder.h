#pragma once

#include <QString>

namespace zivo::platform {

// An XDG base folder: `value` (the variable's) when it is an absolute path,
// else `home` followed by `fallback` (such as "/.local/share"), as the XDG
// rules ignore an empty or relative value.
QString xdgFolder(const QString& value, const QString& home, const char* fallback);

// Zivo's data folder for this process's environment:
// ${XDG_DATA_HOME:-~/.local/share}/Zivo.
QString zivoDataFolder();

}  // namespace zivo::platform

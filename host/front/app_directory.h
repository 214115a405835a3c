#pragma once

#include <QString>

#include <optional>

namespace zivo::host::app_directory {

// An application is known by the file name of the program it runs, the one
// thing both its desktop entry and its running process tell.

// The identifier of the application at a path: a desktop entry's program,
// or an executable itself. None when neither.
std::optional<QString> identifierAt(const QString& path);

}  // namespace zivo::host::app_directory

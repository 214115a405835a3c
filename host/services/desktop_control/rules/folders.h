#pragma once

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// The folder an open_folder names: "home" is the home folder, "applications"
// the user's desktop entries (`dataHome`/applications), and desktop,
// documents, downloads, pictures, movies and music that folder in the home
// folder. Compared exactly; anything else gives none.
std::optional<QString> folderPath(const QString& value, const QString& home, const QString& dataHome);

}  // namespace zivo::host::desktop_control

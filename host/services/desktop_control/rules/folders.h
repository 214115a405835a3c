#pragma once

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// A folder an open_folder names, as this desktop has it.
struct FolderPlace {
    QString name;  // "Templates": how a sentence names it when the desktop has none
    // None: the user's user-dirs.dirs sets it to the home folder itself, the
    // desktop's way of saying there is no such folder.
    std::optional<QString> path;
    bool operator==(const FolderPlace&) const = default;
};

// The folder an open_folder names: "home" is the home folder, "applications"
// the user's desktop entries (`dataHome`/applications), and desktop,
// documents, downloads, music, pictures, movies (the Videos folder),
// templates and public the desktop's user folder of that name, where
// `userDirs` (the text of the user's user-dirs.dirs, xdg-user-dirs) puts it
// with an `XDG_<NAME>_DIR="$HOME/..."` or `="/..."` line, else the folder of
// its usual name in the home folder. Compared exactly; anything else gives
// none.
std::optional<FolderPlace> folderPlace(const QString& value, const QString& home, const QString& dataHome,
                                       const QString& userDirs = QString());

}  // namespace zivo::host::desktop_control

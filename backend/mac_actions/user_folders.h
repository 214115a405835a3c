#pragma once
// The desktop's own user folders (xdg-user-dirs): where each is, read from
// the user's `user-dirs.dirs`, and which of them this home has.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::mac_actions {

struct UserFolder {
    std::string_view word;     // the `open_folder` value
    std::string_view name;     // as help names it
    std::string_view key;      // its line in user-dirs.dirs: XDG_<key>_DIR
    std::string_view initial;  // its place in the home folder without that line
};

// In the order help names them. Videos keeps the older word "movies".
inline constexpr std::array<UserFolder, 8> USER_FOLDERS{{
    {"desktop", "Desktop", "DESKTOP", "Desktop"},
    {"documents", "Documents", "DOCUMENTS", "Documents"},
    {"downloads", "Downloads", "DOWNLOAD", "Downloads"},
    {"music", "Music", "MUSIC", "Music"},
    {"pictures", "Pictures", "PICTURES", "Pictures"},
    {"movies", "Videos", "VIDEOS", "Videos"},
    {"templates", "Templates", "TEMPLATES", "Templates"},
    {"public", "Public", "PUBLICSHARE", "Public"},
}};

// Where `folder` is for a home folder and the text of its user-dirs.dirs:
// the file's `XDG_<key>_DIR="$HOME/..."` or `="/..."` line when it has one,
// else the folder's usual place in the home folder; without a closing slash.
std::filesystem::path userFolderPath(const UserFolder& folder, std::string_view userDirs,
                                     const std::filesystem::path& home);

// A user folder this home has: the word a user says for it ("videos") and
// the name the desktop gives it ("Filme").
struct ExistingUserFolder {
    std::string said;
    std::string name;
    bool operator==(const ExistingUserFolder&) const = default;
};

// The user folders that are there, in the order above, for $HOME and
// ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs as they are now. A folder the
// file sets to the home folder itself is one the desktop has none of.
std::vector<ExistingUserFolder> existingUserFolders();

}  // namespace zivo::mac_actions

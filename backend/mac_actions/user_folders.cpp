#include "backend/mac_actions/user_folders.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace zivo::mac_actions {
namespace fs = std::filesystem;

namespace {

// user-dirs.dirs is a few lines; anything larger is not read.
constexpr std::uintmax_t kMaxUserDirsBytes = 64 * 1024;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string readUserDirs(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error || size > kMaxUserDirsBytes) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder's path without "." and ".." and without a closing slash, so that
// "$HOME/" is the home folder itself, as the desktop reads it.
fs::path normalFolder(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

}  // namespace

fs::path userFolderPath(const UserFolder& folder, std::string_view userDirs, const fs::path& home) {
    const std::string prefix = "XDG_" + std::string(folder.key) + "_DIR=\"";
    fs::path found = home / folder.initial;
    std::istringstream lines{std::string(userDirs)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
        const std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // The file's own forms only: the home folder and a path in it, or a
        // whole path. A later line wins, as the desktop reads it.
        if (value == "$HOME") {
            found = home;
        } else if (value.starts_with("$HOME/")) {
            found = home / value.substr(6);
        } else if (value.starts_with('/')) {
            found = value;
        }
    }
    return normalFolder(found);
}

std::vector<ExistingUserFolder> existingUserFolders() {
    const fs::path home = normalFolder(environment("HOME"));
    std::vector<ExistingUserFolder> names;
    if (home.empty()) return names;
    const std::string configHome = environment("XDG_CONFIG_HOME");
    const std::string userDirs =
        readUserDirs((configHome.empty() ? home / ".config" : fs::path(configHome)) / "user-dirs.dirs");
    for (const UserFolder& folder : USER_FOLDERS) {
        const fs::path path = userFolderPath(folder, userDirs, home);
        std::error_code error;
        // A folder set to the home folder itself is one the user turned off.
        if (path == home || !fs::is_directory(path, error)) continue;
        std::string said(folder.name);
        for (char& c : said) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.push_back({std::move(said), path.filename().string()});
    }
    return names;
}

}  // namespace zivo::mac_actions

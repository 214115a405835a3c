#include "backend/mac_actions/user_folders.h"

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
    return found.lexically_normal();
}

std::vector<std::string> existingUserFolderNames() {
    const fs::path home = environment("HOME");
    std::vector<std::string> names;
    if (home.empty()) return names;
    const std::string configHome = environment("XDG_CONFIG_HOME");
    const std::string userDirs =
        readUserDirs((configHome.empty() ? home / ".config" : fs::path(configHome)) / "user-dirs.dirs");
    for (const UserFolder& folder : USER_FOLDERS) {
        const fs::path path = userFolderPath(folder, userDirs, home);
        std::error_code error;
        // A folder set to the home folder itself is one the user turned off.
        if (path != home.lexically_normal() && fs::is_directory(path, error)) names.emplace_back(folder.name);
    }
    return names;
}

}  // namespace zivo::mac_actions

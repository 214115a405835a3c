/*
 * Works out where the data folder is and creates it for its owner alone. An explicit folder wins,
 * then the program's own folder unless packaged, then the XDG location, then the home folder.
 */
#include "backend/store/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

#include "backend/store/owner_only_mode.h"

namespace zivo::store {

std::filesystem::path resolveDataFolder(const DataFolderInputs& inputs) {
    // An empty value counts as unset.
    if (inputs.zivoDataDir && !inputs.zivoDataDir->empty()) return *inputs.zivoDataDir;
    if (!inputs.packaged) return inputs.programDir;
    // Relative XDG_DATA_HOME values are invalid by the XDG rules and ignored.
    if (inputs.xdgDataHome && !inputs.xdgDataHome->empty() &&
        std::filesystem::path(*inputs.xdgDataHome).is_absolute()) {
        return std::filesystem::path(*inputs.xdgDataHome) / "Zivo";
    }
    std::string home = inputs.home.value_or("");
    if (home.empty()) {
        // Without a home value, the user database supplies one.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) home = entry->pw_dir;
    }
    return std::filesystem::path(home) / ".local" / "share" / "Zivo";
}

void createDataFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        // A folder that already exists may have wider permissions.
        tightenToOwnerOnly(folder);
        return;
    }
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path());
    // The mode is given at creation, so the folder is at no time open to others. EEXIST passes
    // because something else may have created it meanwhile; the check below then makes sure it is
    // a folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::filesystem::filesystem_error("cannot create data folder", folder,
                                                std::error_code(errno, std::generic_category()));
    }
    if (!std::filesystem::is_directory(folder, error)) {
        throw std::filesystem::filesystem_error("data folder is not a folder", folder,
                                                std::make_error_code(std::errc::not_a_directory));
    }
}

std::filesystem::path programFolder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Falls back to the working directory when the link cannot be read.
    if (error) return std::filesystem::current_path();
    return exe.parent_path();
}

}  // namespace zivo::store

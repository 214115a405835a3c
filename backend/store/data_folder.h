#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zivo::store {

struct DataFolderInputs {
    std::optional<std::string> zivoDataDir;  // ZIVO_DATA_DIR
    std::optional<std::string> xdgDataHome;  // XDG_DATA_HOME
    std::optional<std::string> home;         // the user's home folder
    bool packaged = false;
    std::filesystem::path programDir;
};

// `ZIVO_DATA_DIR` when set and not empty; in a packaged build the user's data
// folder ($XDG_DATA_HOME/Zivo, default ~/.local/share/Zivo); in a development
// build the program's own folder.
std::filesystem::path resolveDataFolder(const DataFolderInputs& inputs);

// Creates the folder with its parents; a folder created here is owner-only
// (0700), and an existing one open to others is tightened to 0700. Throws
// std::filesystem::filesystem_error on failure.
void createDataFolder(const std::filesystem::path& folder);

// The folder that holds the running program.
std::filesystem::path programFolder();

}  // namespace zivo::store

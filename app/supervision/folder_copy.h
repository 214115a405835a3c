#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace zivo::supervision {

// Copies the folder `from` as the new folder `to`: its folders, its regular
// files with their modes, and its links as links. Fails with a
// filesystem_error that keeps the system's own error (a full disk stays
// ENOSPC) and names the path that failed.
void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// The bytes the regular files under `folder` hold; links are not followed.
std::uintmax_t filesSize(const std::filesystem::path& folder);

// The bytes free for this user on the disk of `folder`; none when the file
// system does not tell.
std::optional<std::uintmax_t> freeSpaceIn(const std::filesystem::path& folder);

}  // namespace zivo::supervision

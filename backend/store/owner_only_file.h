#pragma once

#include <filesystem>
#include <string_view>

namespace zivo::store {

// Writes `content` to `file` through a temporary file in the same folder that
// is flushed and renamed over it, so readers see the old or the new file,
// never a half-written one. The file is owner read and write only (0600).
// Throws StorageError on failure; the old file then stays as it was.
void writeOwnerOnlyFile(const std::filesystem::path& file, std::string_view content);

}  // namespace zivo::store

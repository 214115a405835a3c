#pragma once

#include <filesystem>

namespace zivo::store {

// A file or folder left open to others by an older install or another tool is
// closed to everyone but the owner; the owner's own bits stay. A sticky
// folder (like /tmp) is shared by design and left alone, and a path that is
// missing or that this user may not change keeps its mode.
void tightenToOwnerOnly(const std::filesystem::path& path);

}  // namespace zivo::store

#pragma once

#include <filesystem>
#include <string>

namespace zivo::testing {

// A fresh folder, readable by its owner only, under the system's temporary
// folder; its name starts with `prefix`.
std::filesystem::path makeTemporaryFolder(const std::string& prefix);

}  // namespace zivo::testing

#pragma once

#include <filesystem>
#include <string>

namespace zivo::testing {

// A fresh folder, readable by its owner only, under the system's temporary
// folder; its name starts with `prefix`.
std::filesystem::path makeTemporaryFolder(const std::string& prefix);

// The whole content of a file; empty when it cannot be read.
std::string fileContent(const std::filesystem::path& file);

}  // namespace zivo::testing

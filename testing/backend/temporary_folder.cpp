#include "testing/backend/temporary_folder.h"

#include <cstdlib>
#include <stdexcept>

namespace zivo::testing {

std::filesystem::path makeTemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace zivo::testing

#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zivo::store {

// The `.env` files searched, in order: the data folder's, then in a
// development build the program folder's (each folder only once).
std::vector<std::filesystem::path> envFilesFor(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& programDir, bool packaged);

// Keys and options (operation `secret`). Read afresh on every call, so a key
// written into `.env` while the backend runs is found at its next use; each
// file is read as the app reads it (`platform::envValue`), and one that is
// not a regular file is passed over without being read. Values are never
// logged.
class SecretReader {
public:
    using Environment = std::function<std::optional<std::string>(const std::string&)>;

    explicit SecretReader(std::vector<std::filesystem::path> envFiles, Environment environment = processEnvironment);

    std::optional<std::string> secret(const std::string& name) const;

    // A sentence for each key file that is there but cannot be read.
    std::vector<std::string> refusedFiles() const;

    static std::optional<std::string> processEnvironment(const std::string& name);

private:
    std::vector<std::filesystem::path> envFiles_;
    Environment environment_;
};

}  // namespace zivo::store

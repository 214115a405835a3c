#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zivo::store {

// The value that one `.env` file gives for `name`: the first line that starts
// exactly with the name and "=", its text after the first "=", trimmed and
// without quote characters at either end. Lines with an empty value are passed
// over.
std::optional<std::string> envFileValue(std::string_view content, std::string_view name);

// The `.env` files searched, in order: the data folder's, then in a
// development build the program folder's (each folder only once).
std::vector<std::filesystem::path> envFilesFor(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& programDir, bool packaged);

// Keys and options (operation `secret`). Read afresh on every call, so a key
// written into `.env` while the backend runs is found at its next use. Values
// are never logged.
class SecretReader {
public:
    using Environment = std::function<std::optional<std::string>(const std::string&)>;

    explicit SecretReader(std::vector<std::filesystem::path> envFiles, Environment environment = processEnvironment);

    std::optional<std::string> secret(const std::string& name) const;

    static std::optional<std::string> processEnvironment(const std::string& name);

private:
    std::vector<std::filesystem::path> envFiles_;
    Environment environment_;
};

}  // namespace zivo::store

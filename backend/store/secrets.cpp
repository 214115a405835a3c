#include "backend/store/secrets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "backend/text/string_ops.h"

namespace zivo::store {

std::optional<std::string> envFileValue(std::string_view content, std::string_view name) {
    if (name.empty()) return std::nullopt;
    while (!content.empty()) {
        const auto end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == '=') {
            std::string value = text::strip(text::strip(line.substr(name.size() + 1)), "'\"");
            if (!value.empty()) return value;
        }
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> envFilesFor(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& programDir, bool packaged) {
    std::vector<std::filesystem::path> files{dataDir / ".env"};
    if (!packaged) {
        std::error_code error;
        const bool same = std::filesystem::equivalent(dataDir, programDir, error);
        // Compared with a trailing separator on both, so "/a/" and "/a" match.
        if (!same && (dataDir / "").lexically_normal() != (programDir / "").lexically_normal()) {
            files.push_back(programDir / ".env");
        }
    }
    return files;
}

SecretReader::SecretReader(std::vector<std::filesystem::path> envFiles, Environment environment)
    : envFiles_(std::move(envFiles)), environment_(std::move(environment)) {}

std::optional<std::string> SecretReader::processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> SecretReader::secret(const std::string& name) const {
    if (auto value = environment_(name)) {
        std::string trimmed = text::strip(*value);
        if (!trimmed.empty()) return trimmed;
    }
    for (const auto& file : envFiles_) {
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::ostringstream content;
        content << in.rdbuf();
        if (auto value = envFileValue(content.str(), name)) return value;
    }
    return std::nullopt;
}

}  // namespace zivo::store

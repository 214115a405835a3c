/*
 * Looks up a secret by name, first in the environment and then in the .env files in their given
 * order. A blank value counts as not set, so the search moves on to the next place. The files are
 * opened again on each lookup, so an edited .env takes effect without a restart.
 */
#include "server/secrets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zivo::server {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r\v\f\x1c\x1d\x1e\x1f";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Strips every quote character at both ends, matched or not: `"abc'` becomes `abc`. Quotes inside
// the value stay.
std::string_view withoutQuotes(std::string_view text) {
    constexpr std::string_view kQuotes = "'\"";
    const auto first = text.find_first_not_of(kQuotes);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kQuotes) - first + 1);
}

}  // namespace

std::optional<std::string> envFileValue(std::string_view content, std::string_view name) {
    if (name.empty()) return std::nullopt;
    while (!content.empty()) {
        const auto end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        // The name must open the line and be followed directly by '=', so `export KEY=x` and `KEY
        // =x` are not found for KEY. The size check keeps the index of the '=' inside the line.
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == '=') {
            // Trimming comes first, so that quotes followed by blanks or a carriage return are at
            // the ends when they are stripped. Blanks inside the quotes are kept.
            std::string_view value = withoutQuotes(trimmed(line.substr(name.size() + 1)));
            // An empty entry does not end the search: `KEY=` followed by `KEY=b` gives b.
            if (!value.empty()) return std::string(value);
        }
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> envFilesFor(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& programDir,
                                               bool packaged) {
    std::vector<std::filesystem::path> files{dataDir / ".env"};
    if (!packaged) {
        std::error_code error;
        // `equivalent` recognises one folder behind two paths, for example through a symlink. If
        // it fails, as for folders that do not exist, it returns false and the comparison of the
        // normalised paths decides.
        const bool same = std::filesystem::equivalent(dataDir, programDir, error);
        if (!same && dataDir.lexically_normal() != programDir.lexically_normal()) {
            files.push_back(programDir / ".env");
        }
    }
    // The data folder's file comes first, so its values win over the program folder's.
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
        std::string_view text = trimmed(*value);
        if (!text.empty()) return std::string(text);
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

}  // namespace zivo::server

/*
 * Looks a named secret up in the environment first and then in a list of .env files, where the
 * first hit wins. envFilesFor builds such a list with the data folder ahead of the program folder.
 * Files are read on each lookup that reaches them, so an edit counts from the next call.
 */
#include "backend/store/secrets.h"

#include <cstdlib>

#include "backend/text/string_ops.h"
#include "platform/env_file/env_file.h"

namespace zivo::store {

std::vector<std::filesystem::path> envFilesFor(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& programDir, bool packaged) {
    std::vector<std::filesystem::path> files{dataDir / ".env"};
    if (!packaged) {
        std::error_code error;
        // equivalent answers false when a folder is missing, so the paths are compared as text as
        // well.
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
        // A value that strips to nothing counts as unset, so the files are still searched; a value
        // from a file is returned as envValue gives it.
        std::string trimmed = text::strip(*value);
        if (!trimmed.empty()) return trimmed;
    }
    for (const auto& file : envFiles_) {
        try {
            const auto text = platform::readEnvFile(file);
            if (!text) continue;
            if (auto value = platform::envValue(*text, name)) return value;
        } catch (const platform::EnvFileRefused&) {
            // Told once at start (refusedFiles); the next file may still hold the key.
        }
    }
    return std::nullopt;
}

std::vector<std::string> SecretReader::refusedFiles() const {
    std::vector<std::string> sentences;
    for (const auto& file : envFiles_) {
        try {
            // Only the refusal is of interest here; the content read is dropped.
            platform::readEnvFile(file);
        } catch (const platform::EnvFileRefused& refused) {
            sentences.emplace_back(refused.what());
        }
    }
    return sentences;
}

}  // namespace zivo::store

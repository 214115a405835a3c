#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

namespace zivo::store {

// Reading the preferences object. Each is lenient: a missing key or a value of
// another type takes the default.
bool allowPrivateSpeech(const nlohmann::json& preferences);  // only true counts
bool aiEnabled(const nlohmann::json& preferences);           // only false turns it off

// Parses the file's text; anything but a JSON object reads as {}.
nlohmann::json parsePreferences(std::string_view text);

inline constexpr const char* kPreferencesFileName = "preferences.json";

// `preferences.json`: read whole on every use, rewritten whole on every change
// through a temporary file and a rename, owner read and write only.
class Preferences {
public:
    explicit Preferences(std::filesystem::path file);

    nlohmann::json read() const;
    // Reads, applies `change` and rewrites the file. Changes are serialised so
    // two requests cannot lose each other's key. Throws StorageError when the
    // file cannot be written (the old file then stays as it was).
    nlohmann::json update(const std::function<void(nlohmann::json&)>& change);

    const std::filesystem::path& file() const { return file_; }

private:
    void write(const nlohmann::json& preferences) const;

    std::filesystem::path file_;
    std::mutex changeLock_;
};

}  // namespace zivo::store

#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zivo::mail {

inline constexpr const char* kGoogleClientSecret = "google_client_secret";

// Every mail setting with its default value.
nlohmann::json defaultSettings();

// The defaults with the stored values of known keys laid over them; a stored
// value that is not JSON keeps its default.
nlohmann::json overlaySettings(const std::map<std::string, std::string>& stored);

// A change the user asked for: either every value accepted (text trimmed), or
// the sentence that refuses the whole change.
struct SettingsChange {
    nlohmann::json accepted = nlohmann::json::object();
    std::optional<std::string> refusal;
};

// Checks every key before any is written, so a refused change writes nothing.
SettingsChange checkSettingsChange(const nlohmann::json& changes);

}  // namespace zivo::mail

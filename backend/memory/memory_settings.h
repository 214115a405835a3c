#pragma once
// The user's Memory settings: defaults, the checks of a change, and their rows
// in `memory_settings` (each value stored as JSON text).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/store/database.h"

namespace zivo::memory {

// Every setting with its default.
nlohmann::json defaultSettings();

// The refusal sentence for the first key of `changes` that is unknown or holds
// a value the key does not accept; none when every key is acceptable.
std::optional<std::string> settingsRefusal(const nlohmann::json& changes);

// `current` with `changes` (already checked) applied. Turning `enabled` on also
// sets `asked` true and `paused_until` null, unless the change gives them.
nlohmann::json applySettings(nlohmann::json current, const nlohmann::json& changes);

// Still paused: `paused_until` is a number later than `now`.
bool paused(const nlohmann::json& settings, double now);
// `enabled` is exactly true and not paused.
bool capturing(const nlohmann::json& settings, double now);

// The stored values of known keys laid over the defaults.
nlohmann::json readSettings(store::Database& db);
// Checks every key first, then stores them all; throws an unacceptable
// Refusal with the sentence of the first bad key. Answers the full settings.
nlohmann::json saveSettings(store::Database& db, const nlohmann::json& changes);

// The module's own rows of the same table (`last_cleanup`, `last_report`).
std::optional<nlohmann::json> readMarker(store::Database& db, const std::string& key);
void writeMarker(store::Database& db, const std::string& key, const nlohmann::json& value);

}  // namespace zivo::memory

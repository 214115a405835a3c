/*
 * Checks, merges and stores the Memory settings, and answers from them whether text is being
 * captured. Settings are one JSON object on top of the defaults, kept as a row per key with the
 * value as JSON text. The same check guards incoming changes and stored values: a bad change is
 * refused, while a bad stored value falls back to its default. Markers such as the last report
 * time live in the same table, and reading the settings passes over their keys.
 */
#include "backend/memory/memory_settings.h"

#include <cmath>

#include "backend/shell/failures.h"
#include "backend/text/json.h"

namespace zivo::memory {
namespace {

bool isClockTime(const nlohmann::json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    // Size and digits are tested before `std::stoi`, which would throw on text without a number.
    // "23:59" passes, "24:00" and "8:00" do not.
    if (text.size() != 5 || text[2] != ':') return false;
    for (std::size_t i : {0, 1, 3, 4}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return std::stoi(text.substr(0, 2)) <= 23 && std::stoi(text.substr(3, 2)) <= 59;
}

bool isRetentionChoice(const nlohmann::json& value) {
    if (!value.is_number() || value.is_boolean()) return false;
    const double days = value.get<double>();
    // Compared as a double, so 7 and 7.0 both pass and 7.5 does not.
    return days == 1 || days == 7 || days == 30;
}

// Answers the refusal text, or nothing when the value is fine. A new setting needs a branch here
// as well as a default; without the branch it is refused as unknown.
std::optional<std::string> valueRefusal(const std::string& key, const nlohmann::json& value) {
    if (key == "enabled" || key == "asked" || key == "use_ai" || key == "evening_summary") {
        if (!value.is_boolean()) return key + " must be on or off.";
    } else if (key == "retention_days") {
        if (!isRetentionChoice(value)) return "Keep 1, 7 or 30 days.";
    } else if (key == "ai_daily_cap") {
        // Stricter than retention: 60.0 is refused because it is not a JSON integer. The range is
        // compared as a double, so a huge integer is not cut down to an int first.
        if (!value.is_number_integer() || value.get<double>() < 0 || value.get<double>() > 500) {
            return "The daily AI limit must be 0 to 500.";
        }
    } else if (key == "evening_time") {
        if (!isClockTime(value)) return "Use a time like 20:00.";
    } else if (key == "paused_until") {
        // Null means no pause. Zero is allowed and, being in the past, does not pause either.
        const bool ok =
            value.is_null() || (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0);
        if (!ok) return "paused_until must be a time or null.";
    } else {
        return "Unknown Memory setting: " + key;
    }
    return std::nullopt;
}

// Retention arrives as any number equal to a choice; it is kept as an integer.
nlohmann::json normalised(const std::string& key, const nlohmann::json& value) {
    if (key == "retention_days") return static_cast<int>(value.get<double>());
    return value;
}

}  // namespace

nlohmann::json defaultSettings() {
    return {{"enabled", false},   {"asked", false},           {"retention_days", 7},     {"use_ai", true},
            {"ai_daily_cap", 60}, {"evening_summary", false}, {"evening_time", "20:00"}, {"paused_until", nullptr}};
}

std::optional<std::string> settingsRefusal(const nlohmann::json& changes) {
    // Stops at the first bad value, so one refusal is reported even if several values are wrong.
    for (const auto& [key, value] : changes.items()) {
        if (auto refusal = valueRefusal(key, value)) return refusal;
    }
    return std::nullopt;
}

// Does no checking, so `settingsRefusal` must have passed the changes first; a text for
// `retention_days` would make the conversion throw.
nlohmann::json applySettings(nlohmann::json current, const nlohmann::json& changes) {
    for (const auto& [key, value] : changes.items()) current[key] = normalised(key, value);
    const auto enabled = changes.find("enabled");
    // Switching on also answers the first question and ends a pause, unless the same request sets
    // those itself. {"enabled": true} clears an old `paused_until`; with "paused_until": 5000
    // beside it, 5000 stays.
    if (enabled != changes.end() && *enabled == true) {
        if (!changes.contains("asked")) current["asked"] = true;
        if (!changes.contains("paused_until")) current["paused_until"] = nullptr;
    }
    return current;
}

bool paused(const nlohmann::json& settings, double now) {
    const auto until = settings.find("paused_until");
    // The pause is over at the very second it names: until 1000 pauses at 999 but not at 1000.
    return until != settings.end() && until->is_number() && until->get<double>() > now;
}

bool capturing(const nlohmann::json& settings, double now) {
    const auto enabled = settings.find("enabled");
    return enabled != settings.end() && *enabled == true && !paused(settings, now);
}

nlohmann::json readSettings(store::Database& db) {
    nlohmann::json settings = defaultSettings();
    auto rows = db.prepare("SELECT key, value FROM memory_settings");
    while (rows.step()) {
        const std::string key = rows.text("key");
        // Skips markers and keys that are no longer settings. A marker must therefore not share a
        // setting's name.
        if (!settings.contains(key)) continue;
        // A value that no longer reads, or no longer passes its check, keeps the default.
        auto value = text::parseJson(rows.text("value"));
        if (value && !valueRefusal(key, *value)) settings[key] = normalised(key, *value);
    }
    return settings;
}

nlohmann::json saveSettings(store::Database& db, const nlohmann::json& changes) {
    // Checked before anything is written, so one bad value rejects the whole request.
    if (auto refusal = settingsRefusal(changes)) throw shell::Refusal::unacceptable(*refusal);
    store::Transaction transaction(db);
    // Read inside the transaction, so the merge starts from the values it is about to replace.
    const nlohmann::json updated = applySettings(readSettings(db), changes);
    // Writes all settings, not just the changed ones. After the first save the defaults are stored
    // too, and a later change to `defaultSettings` does not reach that database.
    for (const auto& [key, value] : updated.items()) {
        db.run(
            "INSERT INTO memory_settings (key, value) VALUES (?1, ?2) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            key, text::dumpJson(value));
    }
    transaction.commit();
    return updated;
}

std::optional<nlohmann::json> readMarker(store::Database& db, const std::string& key) {
    auto row = db.prepare("SELECT value FROM memory_settings WHERE key = ?1");
    row.bindAll(key);
    if (!row.step()) return std::nullopt;
    // A value that does not parse gives the same empty result as a missing row.
    return text::parseJson(row.text("value"));
}

// Leaves the transaction to the caller, as `Memory::report` does. The value replaces an earlier
// one under the same key.
void writeMarker(store::Database& db, const std::string& key, const nlohmann::json& value) {
    db.run(
        "INSERT INTO memory_settings (key, value) VALUES (?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        key, text::dumpJson(value));
}

}  // namespace zivo::memory

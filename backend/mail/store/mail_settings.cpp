/*
 * Defines the mail settings, their defaults and the rules for changing them. The keys of the
 * defaults decide which settings exist, both when stored values are laid over them and when a
 * change is checked. A change passes through its key's kind to one check, which returns the
 * cleaned value or a refusal.
 */
#include "backend/mail/store/mail_settings.h"

#include "backend/shell/request_fields.h"
#include "backend/text/json.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

// The kind picks the check a value must pass; several keys can share one.
enum class Kind { Switch, PollMinutes, DailyCap, ClockTime, OneLine };

// Keys not named here fall through to Switch, so a new setting that is not a boolean needs its own
// line or its values will be refused.
Kind kindOf(const std::string& key) {
    if (key == "poll_minutes") return Kind::PollMinutes;
    if (key == "ai_daily_cap") return Kind::DailyCap;
    if (key == "briefing_time") return Kind::ClockTime;
    if (key == "google_client_id" || key == kGoogleClientSecret || key == "microsoft_client_id") return Kind::OneLine;
    return Kind::Switch;
}

// Both limits are themselves allowed: for poll_minutes 2 and 5 pass, 1 and 6 do not.
std::optional<json> integerWithin(const json& value, std::int64_t low, std::int64_t high) {
    const auto number = shell::integerValue(value);
    if (!number || *number < low || *number > high) return std::nullopt;
    return json(*number);
}

// Needs two digits on each side after trimming: " 08:30 " is kept as "08:30", while "8:30" and
// "24:00" are refused.
std::optional<json> clockTime(const json& value) {
    static const text::Regex pattern("(?:[01][0-9]|2[0-3]):[0-5][0-9]");
    if (!value.is_string()) return std::nullopt;
    const std::string time = text::strip(value.get<std::string>());
    if (!pattern.fullMatch(time)) return std::nullopt;
    return json(time);
}

// Trims before measuring, so outer blanks do not count towards the 300. An empty text is accepted,
// which is how an id or secret is cleared.
std::optional<json> oneLine(const json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string line = text::strip(value.get<std::string>());
    if (text::length(line) > 300 || text::split(line).size() > 1) return std::nullopt;
    return json(line);
}

// The accepted value, or the sentence that refuses it.
std::pair<std::optional<json>, std::string> check(const std::string& key, const json& value) {
    // The sentence is filled in even when the value passes, so the caller must look at the
    // optional first.
    switch (kindOf(key)) {
        case Kind::PollMinutes:
            return {integerWithin(value, 2, 5), "Check mail every 2 to 5 minutes."};
        case Kind::DailyCap:
            return {integerWithin(value, 0, 2000), "The daily AI limit must be 0 to 2000."};
        case Kind::ClockTime:
            return {clockTime(value), "Use a time like 08:30."};
        case Kind::OneLine:
            return {oneLine(value), key + " must be one line of text."};
        case Kind::Switch:
            break;
    }
    return {value.is_boolean() ? std::optional<json>(value) : std::nullopt, key + " must be on or off."};
}

}  // namespace

json defaultSettings() {
    return json{
        {"use_ai", true},         {"poll_minutes", 3},        {"ai_daily_cap", 150},       {"notify", true},
        {"briefing", false},      {"briefing_time", "08:30"}, {"apple_enabled", false},    {"apple_launch", false},
        {"google_client_id", ""}, {kGoogleClientSecret, ""},  {"microsoft_client_id", ""},
    };
}

json overlaySettings(const std::map<std::string, std::string>& stored) {
    json settings = defaultSettings();
    for (const auto& [key, value] : stored) {
        // A stored key without a default is left out of the result.
        if (!settings.contains(key)) continue;
        // Values are taken as stored; kinds and ranges are checked when a change comes in, not
        // here.
        if (auto parsed = text::parseJson(value)) settings[key] = std::move(*parsed);
    }
    return settings;
}

SettingsChange checkSettingsChange(const json& changes) {
    const json defaults = defaultSettings();
    SettingsChange change;
    // Stops at the first refused key. Keys before it may already be in `accepted`, so that field
    // counts only when `refusal` is empty.
    for (const auto& [key, value] : changes.items()) {
        if (!defaults.contains(key)) {
            change.refusal = "Unknown mail setting: " + key;
            return change;
        }
        auto [accepted, sentence] = check(key, value);
        if (!accepted) {
            change.refusal = sentence;
            return change;
        }
        change.accepted[key] = std::move(*accepted);
    }
    return change;
}

}  // namespace zivo::mail

/*
 * Validates character timings and rebuilds them as a new object that holds the three expected
 * lists and nothing else. The shape is checked first, then each position is converted through
 * asText and asTime; one entry that cannot be converted discards the whole result, so the lists
 * cannot drift apart.
 */
#include "backend/speech/alignment.h"

#include <cmath>
#include <string>

namespace zivo::speech {
namespace {

constexpr const char* kCharacters = "characters";
constexpr const char* kStarts = "character_start_times_seconds";
constexpr const char* kEnds = "character_end_times_seconds";

std::optional<nlohmann::json> asText(const nlohmann::json& value) {
    if (value.is_string()) return value;
    // A digit sent as a number becomes its text: 7 turns into "7".
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

std::optional<nlohmann::json> asTime(const nlohmann::json& value) {
    if (value.is_number() && !value.is_boolean()) {
        const double seconds = value.get<double>();
        // JSON has no way to write infinity or NaN, so such a time counts as unusable.
        if (std::isfinite(seconds)) return seconds;
        return std::nullopt;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        try {
            std::size_t used = 0;
            const double seconds = std::stod(text, &used);
            // The whole text must be a number: for "1.5s" stod uses 3 of 4 characters, so it is
            // rejected. Text that is no number, or one out of range, makes stod throw and also
            // ends in nullopt.
            if (used == text.size() && std::isfinite(seconds)) return seconds;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> cleanAlignment(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    for (const char* key : {kCharacters, kStarts, kEnds}) {
        if (!value.contains(key) || !value.at(key).is_array()) return std::nullopt;
    }
    const auto& characters = value.at(kCharacters);
    const auto& starts = value.at(kStarts);
    const auto& ends = value.at(kEnds);
    // The loop below indexes all three lists with one counter, so equal lengths must be settled
    // first.
    if (starts.size() != characters.size() || ends.size() != characters.size()) return std::nullopt;
    nlohmann::json clean = {
        {kCharacters, nlohmann::json::array()}, {kStarts, nlohmann::json::array()}, {kEnds, nlohmann::json::array()}};
    for (std::size_t i = 0; i < characters.size(); ++i) {
        auto character = asText(characters[i]);
        auto start = asTime(starts[i]);
        auto end = asTime(ends[i]);
        if (!character || !start || !end) return std::nullopt;
        clean[kCharacters].push_back(std::move(*character));
        clean[kStarts].push_back(std::move(*start));
        clean[kEnds].push_back(std::move(*end));
    }
    return clean;
}

}  // namespace zivo::speech

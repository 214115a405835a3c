/*
 * Tells a request's voice key apart, gives the synthesis settings for the voice found, and builds
 * the answer that lists the buddy voices. Two constant tables hold the data, tied together by
 * nothing but equal key strings. A buddy voice therefore needs a row in both: without the first it
 * cannot be looked up, without the second it is not offered.
 */
#include "backend/speech/voices.h"

#include <array>

namespace zivo::speech {
namespace {

constexpr std::array<Voice, 7> kVoices{{
    {"female", "cgSgspJ2msm6clMCkdW9", false},
    {"male", "cjVigY5qzO86Huf0OWal", false},
    {"buddy_george", "JBFqnCBsd6RMkjVDRZzb", true},
    {"buddy_daniel", "onwK4e9ZLuTAKqWW03F9", true},
    {"buddy_lily", "pFZP5JQG7iQjIQuC4Bku", true},
    {"buddy_alice", "Xb7hH8MSUJpSbSDYk0k2", true},
    {"buddy_charlie", "IKne3meq5aSn9XLyUdCD", true},
}};

struct PickerEntry {
    const char* key;
    const char* name;
    const char* accent;
    const char* description;
    const char* gender;
    const char* age;
};

constexpr std::array<PickerEntry, 5> kPicker{{
    {"buddy_george", "George", "British", "Warm, captivating storyteller", "male", "middle_aged"},
    {"buddy_daniel", "Daniel", "British", "Steady broadcaster", "male", "middle_aged"},
    {"buddy_lily", "Lily", "British", "Velvety actress", "female", "middle_aged"},
    {"buddy_alice", "Alice", "British", "Clear, engaging educator", "female", "middle_aged"},
    {"buddy_charlie", "Charlie", "Australian", "Young, energetic (not British)", "male", "young"},
}};

}  // namespace

std::optional<Voice> voiceFor(std::string_view key) {
    for (const Voice& voice : kVoices) {
        // Compares whole keys, case included: "Male" finds nothing.
        if (voice.key == key) return voice;
    }
    return std::nullopt;
}

nlohmann::json voiceSettings(const Voice& voice) {
    // Settings hang on the buddy flag alone, so voices of one kind share the same values.
    if (voice.buddy) {
        return {{"stability", 0.3},
                {"similarity_boost", 0.75},
                {"style", 0.6},
                {"use_speaker_boost", true},
                {"speed", 1.04}};
    }
    return {
        {"stability", 0.45}, {"similarity_boost", 0.75}, {"style", 0.2}, {"use_speaker_boost", true}, {"speed", 0.98}};
}

nlohmann::json buddyVoicesAnswer() {
    nlohmann::json voices = nlohmann::json::array();
    for (const PickerEntry& entry : kPicker) {
        // A list of pairs that each start with a string becomes a JSON object. The comparison is
        // by content, as kBuddyDefault is a string_view, so "default" is true for buddy_george
        // alone.
        voices.push_back({{"id", entry.key},
                          {"name", entry.name},
                          {"accent", entry.accent},
                          {"description", entry.description},
                          {"gender", entry.gender},
                          {"age", entry.age},
                          {"default", kBuddyDefault == entry.key}});
    }
    return {{"voices", std::move(voices)}, {"default", std::string(kBuddyDefault)}};
}

}  // namespace zivo::speech

#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zivo::speech {

inline constexpr std::string_view kBuddyDefault = "buddy_george";

// One of the seven voices a request may name, with the service's public
// identifier of its stock voice.
struct Voice {
    std::string_view key;
    std::string_view stockId;
    bool buddy = false;
};

// The voice of that key, or nothing for an unknown key.
std::optional<Voice> voiceFor(std::string_view key);

// The `voice_settings` sent with every synthesis of that voice.
nlohmann::json voiceSettings(const Voice& voice);

// {voices, default}: the buddy voices in picker order with their picker data
// (never the stock identifier).
nlohmann::json buddyVoicesAnswer();

}  // namespace zivo::speech

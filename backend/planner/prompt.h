// What the model reads: the first user message of a request and the standing
// instructions sent with every call.
#pragma once

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zivo::planner {

enum class InputKind { typed, voice, voiceControl };

struct PromptParts {
    nlohmann::json history = nullptr;  // the app's recent conversation, as sent
    std::optional<std::string> contextApp;
    std::vector<std::string> installedApps;  // sorted ignoring case
    InputKind input = InputKind::typed;
    nlohmann::json settings = nullptr;  // the app's settings, as sent
    std::tm localTime{};
    std::string request;
};

// `prompt`: the tagged parts joined by line breaks, the request last.
std::string firstMessage(const PromptParts& parts);

// "Sunday 13 December 2026, 19:30".
std::string spokenLocalTime(const std::tm& time);

// `SYSTEM`.
const std::string& instructions();

}  // namespace zivo::planner

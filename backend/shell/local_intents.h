// The local intents: what a module understands of a request without the
// model. Modules register theirs by name; the program's one order table says
// in which order they are tried (the first that answers wins).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/store/database.h"

namespace zivo::shell {

// What the local intents read of one request.
struct Utterance {
    store::Database& db;
    std::string raw;   // without the wake word, lower case, no closing punctuation
    std::string text;  // cleaned
    std::string low;   // cleaned, lower case, no closing punctuation
    const nlohmann::json& pending;
    const std::optional<std::string>& context;  // the app in front
    const std::set<std::string>& disabled;      // the switched-off skills
    bool inSkill;                               // a step of a run of steps
    const std::optional<std::vector<std::string>>& reminders;
};

// The answer record of an intent (`reply` always present), or none when the
// intent does not take the request.
using IntentAnswer = std::optional<nlohmann::json>;
using LocalIntent = std::function<IntentAnswer(const Utterance&)>;

class LocalIntents {
public:
    // Throws std::invalid_argument for a name registered twice.
    void add(std::string name, LocalIntent intent);
    // The registered intents in `order`. Throws std::invalid_argument for a
    // name of the order no module registered, or a registered intent the order
    // leaves out: either is a fault of the program, found at start.
    std::vector<LocalIntent> inOrder(const std::vector<std::string>& order) const;

private:
    std::vector<std::pair<std::string, LocalIntent>> intents_;
};

}  // namespace zivo::shell

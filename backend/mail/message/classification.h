#pragma once

#include <optional>
#include <string>

namespace zivo::mail {

// How one message was sorted, as the store keeps it.
struct Classification {
    std::string label;
    std::string reason;
    std::string source;  // "rules", "ai" or "you"
    std::string summary;
    std::optional<std::string> reminder;
};

}  // namespace zivo::mail

#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <optional>
#include <vector>

namespace zivo::assistant {

// One line of the home window's chat log.
struct ChatEntry {
    QString who;  // "You", "Zivo", "Remote" or "Notice"
    QString text;
    std::optional<QString> agents;  // the helper label of an assistant line

    Json toJson() const;
    friend bool operator==(const ChatEntry&, const ChatEntry&) = default;
};

inline constexpr std::size_t kChatLogLength = 8;
inline constexpr std::size_t kHistoryLength = 6;

// Appends the entry, keeping the last eight.
void addMessage(std::vector<ChatEntry>& log, ChatEntry entry);

// The history sent with a request: the last six "You" and "Zivo" lines, each
// as {who, text}.
Json historyOf(const std::vector<ChatEntry>& log);

}  // namespace zivo::assistant

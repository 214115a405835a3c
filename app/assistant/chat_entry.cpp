/*
 * Keeps the chat log short and turns it into JSON, both for single lines and for the history of a
 * request.
 */
#include "app/assistant/chat_entry.h"

namespace zivo::assistant {

Json ChatEntry::toJson() const {
    Json out = Json::object();
    out["who"] = json::fromQString(who);
    out["text"] = json::fromQString(text);
    // The key is left out when there is no label, not sent as null.
    if (agents) out["agents"] = json::fromQString(*agents);
    return out;
}

void addMessage(std::vector<ChatEntry>& log, ChatEntry entry) {
    log.push_back(std::move(entry));
    // The oldest lines sit at the front, so they go first.
    if (log.size() > kChatLogLength) log.erase(log.begin(), log.end() - qsizetype(kChatLogLength));
}

// Filters before it counts, so "Notice" and "Remote" lines take no place in the history.
Json historyOf(const std::vector<ChatEntry>& log) {
    std::vector<const ChatEntry*> eligible;
    for (const ChatEntry& entry : log) {
        if (entry.who == u"You" || entry.who == u"Zivo") eligible.push_back(&entry);
    }
    // Eight eligible lines skip two. The comparison comes first because an unsigned 4 - 6 would
    // wrap to a huge number.
    const std::size_t skip = eligible.size() > kHistoryLength ? eligible.size() - kHistoryLength : 0;
    Json out = Json::array();
    for (std::size_t i = skip; i < eligible.size(); ++i) {
        out.push_back(
            Json{{"who", json::fromQString(eligible[i]->who)}, {"text", json::fromQString(eligible[i]->text)}});
    }
    return out;
}

}  // namespace zivo::assistant

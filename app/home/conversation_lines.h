#pragma once

#include "app/assistant/chat_entry.h"

#include <QRgb>
#include <QString>

#include <cstddef>
#include <vector>

namespace zivo::home {

// A chat log entry as the conversation shows it: "who: text", or
// "who · agents: text" when helpers are named.
QString chatLineText(const assistant::ChatEntry& entry);

// Grey for the user's own lines, accent purple for notices, green for the
// assistant and the phone remote.
QRgb chatLineColour(const QString& who);

// How the conversation's shown lines become the chat log's: the first
// `dropFront` shown lines go, the rest stay, and the log's entries from
// `appendFrom` on are added below them. When the log is not the shown lines
// trimmed at the top and grown at the end, every line goes and all entries
// are added.
struct ChatLinesUpdate {
    std::size_t dropFront = 0;
    std::size_t appendFrom = 0;
    bool operator==(const ChatLinesUpdate&) const = default;
};
ChatLinesUpdate chatLinesUpdate(const std::vector<assistant::ChatEntry>& shown,
                                const std::vector<assistant::ChatEntry>& log);

// After a turn the command field is cleared only while it still holds that
// turn's request, so typing done during the turn is kept.
bool clearsCommandField(const QString& fieldText, const QString& sentRequest);

}  // namespace zivo::home

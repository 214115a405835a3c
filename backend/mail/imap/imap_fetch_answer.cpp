/*
 * Rebuilds messages from the flat list of response parts in one pass. Two flags carry the state
 * between parts: whether the current response is a FETCH, and whether a part continues the line
 * before it. Each part adds what it holds to the newest message, so the items may come in whatever
 * order the server chose.
 */
#include "backend/mail/imap/imap_fetch_answer.h"

#include <charconv>

#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::mail {

std::vector<ImapMessage> imapMessages(const std::vector<ImapPart>& parts) {
    static const text::Regex fetchStart("^\\* [0-9]+ FETCH \\(", text::Regex::IgnoreCase);
    static const text::Regex uidItem("\\bUID ([0-9]{1,19})\\b", text::Regex::IgnoreCase);
    static const text::Regex flagsItem("\\bFLAGS \\(([^)]*)\\)", text::Regex::IgnoreCase);
    std::vector<ImapMessage> messages;
    bool inMessage = false;
    bool continuesLine = false;  // the part follows a literal of the same response line
    for (const auto& part : parts) {
        if (!continuesLine) {
            inMessage = fetchStart.contains(part.line);
            if (inMessage) messages.emplace_back();
        }
        // Set before the skip below, so the text after a literal in another kind of response is
        // not mistaken for a new line either.
        continuesLine = part.literal.has_value();
        if (!inMessage) continue;
        ImapMessage& message = messages.back();
        if (const auto uid = uidItem.search(part.line)) {
            // At most 19 digits match, which always fits 64 bits.
            const std::string digits = uid->str(1);
            std::from_chars(digits.data(), digits.data() + digits.size(), message.uid);
        }
        if (const auto flags = flagsItem.search(part.line)) message.flags = text::split(flags->str(1));
        if (!part.literal) continue;
        // The section named nearest before the literal is the one it carries.
        const std::size_t section = part.line.rfind('[');
        const std::string named = text::lower(section == std::string::npos ? "" : part.line.substr(section));
        if (named.find("header") != std::string::npos) {
            message.header = *part.literal;
        } else if (named.find("text") != std::string::npos) {
            message.body = *part.literal;
        }
    }
    // Zero is the default and not a valid UID, so it marks a message whose UID never came.
    std::erase_if(messages, [](const ImapMessage& message) { return message.uid == 0; });
    return messages;
}

}  // namespace zivo::mail

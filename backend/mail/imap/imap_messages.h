#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/mail/imap/imap_protocol.h"
#include "backend/mail/message/message_record.h"

namespace zivo::mail {

// One message of a UID FETCH answer: its UID, its flags, the header block and
// the start of its body.
struct ImapMessage {
    std::uint64_t uid = 0;
    std::vector<std::string> flags;
    std::string header;
    std::string body;
};

// Splits the parts of a UID FETCH answer into messages. An untagged FETCH
// line starts a message; its UID and FLAGS are read from any of its lines,
// the literal after a HEADER section is the header block and the one after a
// TEXT section the body start. Messages without a UID are dropped.
std::vector<ImapMessage> imapMessages(const std::vector<ImapPart>& parts);

// The message record of a fetched message; `now` stands in for an unreadable
// date.
MessageRecord parseImap(const ImapMessage& message, double now);

// The first readable text of a message, at most 600 characters, from its
// header block and body start: the plain-text part of a multipart message
// (else its HTML part), decoded. When the MIME cannot be read, the body start
// itself without boundary and Content- lines.
std::string imapSnippet(const std::string& header, const std::string& body);

}  // namespace zivo::mail

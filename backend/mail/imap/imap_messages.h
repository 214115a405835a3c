#pragma once

#include <string>

#include "backend/mail/imap/imap_fetch_answer.h"
#include "backend/mail/message/message_record.h"

namespace zivo::mail {

// The message record of a fetched message; `now` stands in for an unreadable
// date.
MessageRecord parseImap(const ImapMessage& message, double now);

// The first readable text of a message, at most 600 characters, from its
// header block and body start: the plain-text part of a multipart message
// (else its HTML part), decoded. When the MIME cannot be read, the body start
// itself without boundary and Content- lines.
std::string imapSnippet(const std::string& header, const std::string& body);

}  // namespace zivo::mail

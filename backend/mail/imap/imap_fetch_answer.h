#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/mail/imap/imap_protocol.h"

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

}  // namespace zivo::mail

#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/mail/imap/imap_connection.h"
#include "backend/mail/message/message_record.h"

namespace zivo::mail {

// The server refused the login (or it could not be sent as a quoted string).
class ImapLoginRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where an IMAP account's mail lives and who logs in.
struct ImapAccess {
    std::string host;
    int port = 993;
    std::string login;  // the address
    std::string password;
    ImapTimes times;
};

// The header fields a fetch asks for.
inline constexpr const char* kImapFields =
    "FROM TO CC SUBJECT DATE MESSAGE-ID LIST-UNSUBSCRIBE LIST-ID PRECEDENCE AUTO-SUBMITTED IN-REPLY-TO REFERENCES "
    "CONTENT-TYPE CONTENT-TRANSFER-ENCODING";

struct ImapFetch {
    std::vector<MessageRecord> messages;  // ascending UIDs
    std::uint64_t cursor = 0;             // the highest of the old cursor and the UIDs found
};

// The inbox's newest messages above `cursor`, read-only (EXAMINE, BODY.PEEK),
// at most `limit` of the highest UIDs. Cursor 0 looks back to the local day
// two days before `now` instead. Throws ImapConnectionFailed,
// ImapLoginRefused, or a MailError when the server refuses the search or the
// fetch. LOGOUT always ends the session, which keeps to `access.times`.
ImapFetch fetchImap(const ImapAccess& access, std::uint64_t cursor, std::size_t limit, double now);

// Sets \Seen on one inbox message; true when the server agreed. A UID that is
// not all digits is refused without a connection. Throws as fetchImap.
bool imapMarkRead(const ImapAccess& access, const std::string& uid);

// The search that finds the messages to fetch, after "UID SEARCH ".
std::string imapSearchCriteria(std::uint64_t cursor, double now);

}  // namespace zivo::mail

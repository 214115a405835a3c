#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backend/mail/imap/imap_protocol.h"

namespace zivo::mail {

// How long a session may wait: for each read or write, and for the whole of
// it (connect, login and every command), so a server trickling bytes cannot
// hold a request for longer than `session`.
struct ImapTimes {
    std::chrono::milliseconds idle{20000};
    std::chrono::milliseconds session{60000};
};

// Nothing asked for comes near these: a server that sends more is cut off
// before it fills the memory, whether in one part, many large literals or
// countless short lines.
inline constexpr std::size_t kLargestImapPart = 16 * 1024 * 1024;
inline constexpr std::size_t kLargestImapAnswer = 32 * 1024 * 1024;
inline constexpr std::size_t kMostImapAnswerParts = 10000;

// The answer to one tagged command: the untagged data and continuation
// parts, then the tagged status line; `status` is its word (OK, NO, BAD).
struct ImapResponse {
    std::string status;
    std::vector<ImapPart> parts;
    bool ok() const { return status == "OK"; }
};

// One IMAP session over TLS, written on OpenSSL: the certificate must chain to
// the system's trust store (or the bundle SSL_CERT_FILE names) and match the
// host. We speak IMAP ourselves because libcurl's IMAP keeps only the first
// literal of a multi-part UID FETCH answer, and the header block and the body
// start of each message come as separate literals. Every connect, read and
// write gives up after the idle time, and all of them once the session's time
// is spent; an answer beyond the bounds above ends the session.
class ImapConnection {
public:
    // Connects, verifies the server and reads its greeting.
    ImapConnection(const std::string& host, int port, ImapTimes times);
    ~ImapConnection();
    ImapConnection(const ImapConnection&) = delete;
    ImapConnection& operator=(const ImapConnection&) = delete;

    // Sends one command (without tag or CRLF) and reads its whole answer.
    ImapResponse command(const std::string& text);

private:
    struct Tls;
    ImapPart readPart(std::size_t room);
    void send(const std::string& bytes);
    template <typename Call>
    int untilDone(Call call);

    ImapTimes times_;
    std::chrono::steady_clock::time_point deadline_;
    std::unique_ptr<Tls> tls_;
    ImapResponseReader reader_;
    int nextTag_ = 1;
};

}  // namespace zivo::mail

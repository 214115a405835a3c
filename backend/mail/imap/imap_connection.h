#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/mail/imap/imap_protocol.h"

namespace zivo::mail {

// The server could not be reached, its certificate was not trusted for the
// host, or the connection broke or timed out.
class ImapConnectionFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
// write gives up after `timeout`.
class ImapConnection {
public:
    // Connects, verifies the server and reads its greeting.
    ImapConnection(const std::string& host, int port, std::chrono::seconds timeout);
    ~ImapConnection();
    ImapConnection(const ImapConnection&) = delete;
    ImapConnection& operator=(const ImapConnection&) = delete;

    // Sends one command (without tag or CRLF) and reads its whole answer.
    ImapResponse command(const std::string& text);

private:
    struct Tls;
    ImapPart readPart();
    void send(const std::string& bytes);

    std::unique_ptr<Tls> tls_;
    ImapResponseReader reader_;
    int nextTag_ = 1;
};

}  // namespace zivo::mail

/*
 * Speaks IMAP over TLS on a non-blocking socket. The constructor connects, completes the handshake
 * with certificate checks and reads the greeting; after that, command() sends one tagged line and
 * gathers parts until the status line with the same tag arrives. Handshake, reads and writes all
 * run through untilDone, which polls while the socket is not ready and applies the idle limit and
 * the session's deadline. A timeout, a closed connection or an oversized answer surfaces as
 * ImapConnectionFailed.
 */
#include "backend/mail/imap/imap_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zivo::mail {
namespace {

// The shorter of the idle time and what is left of the session: with 5 seconds left and 30 idle,
// 5000. It throws once nothing is left, because poll takes a negative timeout as waiting without
// end.
int waitMilliseconds(std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds idle) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw ImapConnectionFailed("timed out");
    return static_cast<int>(std::min(left, idle).count());
}

// A non-blocking socket connected to the host, or ImapConnectionFailed.
int connectedSocket(const std::string& host, int port, std::chrono::steady_clock::time_point deadline,
                    std::chrono::milliseconds idle) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        throw ImapConnectionFailed("unknown host");
    }
    int connected = -1;
    // The host may resolve to several IPv4 and IPv6 addresses; they are tried in the resolver's
    // order until one connects.
    for (addrinfo* address = found; address && connected < 0; address = address->ai_next) {
        const int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) continue;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        int result = connect(fd, address->ai_addr, address->ai_addrlen);
        if (result != 0 && errno == EINPROGRESS) {
            pollfd waiting{fd, POLLOUT, 0};
            // Stays in place when poll runs out, so that address counts as failed and the next
            // gets its turn. A writable socket only means the attempt has ended; SO_ERROR then
            // tells whether it succeeded.
            int error = ETIMEDOUT;
            socklen_t size = sizeof error;
            int waitMs = 0;
            // Neither the descriptor nor the address list has an owner yet, so both must be
            // released by hand before the exception goes on.
            try {
                waitMs = waitMilliseconds(deadline, idle);
            } catch (...) {
                close(fd);
                freeaddrinfo(found);
                throw;
            }
            if (poll(&waiting, 1, waitMs) == 1) getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            result = error == 0 ? 0 : -1;
        }
        if (result != 0) {
            close(fd);
            continue;
        }
        connected = fd;
    }
    freeaddrinfo(found);
    if (connected < 0) throw ImapConnectionFailed("no connection");
    return connected;
}

bool isAddressLiteral(const std::string& host) {
    // Sized for IPv6, which leaves room for the shorter IPv4 form as well.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// A write to a connection the server already closed must fail, not end the
// process with SIGPIPE: the signal is held back for this thread meanwhile and
// a pending one is taken away.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~SigpipeHeld() {
        const timespec none{0, 0};
        // The zero timeout takes a pending signal without waiting for one. This must come before
        // the old mask returns, or the signal would be delivered at that moment.
        while (sigtimedwait(&pipe_, nullptr, &none) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_;
    sigset_t before_;
};

}  // namespace

// Owns the socket and the OpenSSL objects. It is built in the connection's initializer list, so
// its destructor also runs when the constructor body throws halfway; the checks there allow for
// members not yet set.
struct ImapConnection::Tls {
    int fd = -1;
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;

    ~Tls() {
        if (ssl) SSL_free(ssl);
        if (context) SSL_CTX_free(context);
        if (fd >= 0) close(fd);
    }
};

// Repeats a TLS call on the non-blocking socket while it waits for the socket,
// each wait at most the idle time and never past the session's deadline. The
// call's own result when it gets through or fails for good.
template <typename Call>
int ImapConnection::untilDone(Call call) {
    while (true) {
        // A server that always has more to send never makes the socket wait:
        // the session's time must end it too.
        if (std::chrono::steady_clock::now() >= deadline_) throw ImapConnectionFailed("timed out");
        const int result = call();
        if (result > 0) return result;
        const int error = SSL_get_error(tls_->ssl, result);
        // OpenSSL keeps errors in a queue per thread, and a leftover entry would mislead
        // SSL_get_error after a later call.
        ERR_clear_error();
        short wanted = 0;
        // The direction comes from the error, not from the call, because a TLS read may need to
        // write first and a write may need to read.
        if (error == SSL_ERROR_WANT_READ) wanted = POLLIN;
        if (error == SSL_ERROR_WANT_WRITE) wanted = POLLOUT;
        if (wanted == 0) return result;
        pollfd waiting{tls_->fd, wanted, 0};
        if (poll(&waiting, 1, waitMilliseconds(deadline_, times_.idle)) != 1) throw ImapConnectionFailed("timed out");
    }
}

ImapConnection::ImapConnection(const std::string& host, int port, ImapTimes times)
    : times_(times), deadline_(std::chrono::steady_clock::now() + times.session), tls_(std::make_unique<Tls>()) {
    tls_->fd = connectedSocket(host, port, deadline_, times_.idle);
    tls_->context = SSL_CTX_new(TLS_client_method());
    if (!tls_->context) throw ImapConnectionFailed("no TLS");
    SSL_CTX_set_min_proto_version(tls_->context, TLS1_2_VERSION);
    // The default paths honour SSL_CERT_FILE and SSL_CERT_DIR.
    SSL_CTX_set_default_verify_paths(tls_->context);
    SSL_CTX_set_verify(tls_->context, SSL_VERIFY_PEER, nullptr);
    tls_->ssl = SSL_new(tls_->context);
    if (!tls_->ssl) throw ImapConnectionFailed("no TLS");
    // An IP address is checked against the certificate's IP entries. The server name extension
    // carries host names only, so it is sent just in the other branch.
    if (isAddressLiteral(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls_->ssl), host.c_str());
    } else {
        SSL_set_tlsext_host_name(tls_->ssl, host.c_str());
        SSL_set1_host(tls_->ssl, host.c_str());
    }
    SSL_set_fd(tls_->ssl, tls_->fd);
    // Lives to the end of the constructor, since the handshake writes to the socket as well.
    const SigpipeHeld held;
    const bool handshake =
        untilDone([&] { return SSL_connect(tls_->ssl); }) == 1 && SSL_get_verify_result(tls_->ssl) == X509_V_OK;
    if (!handshake) throw ImapConnectionFailed("TLS handshake");
    const ImapPart greeting = readPart(kLargestImapPart);
    // Any other first line, such as "* BYE" from a server turning the client away, ends the
    // attempt.
    if (greeting.line.rfind("* OK", 0) != 0 && greeting.line.rfind("* PREAUTH", 0) != 0) {
        throw ImapConnectionFailed("no greeting");
    }
}

ImapConnection::~ImapConnection() = default;

ImapResponse ImapConnection::command(const std::string& text) {
    // A new number for each command keeps a status line from being matched to the wrong one.
    const std::string tag = "Z" + std::to_string(nextTag_++);
    send(tag + " " + text + "\r\n");
    ImapResponse response;
    std::size_t answered = 0;
    bool afterLiteral = false;  // the part goes on with the line its literal stood in
    while (true) {
        if (response.parts.size() >= kMostImapAnswerParts) throw ImapConnectionFailed("answer too long");
        // A part may use only what the whole answer has left. readPart throws on anything larger,
        // so answered never passes the limit and the subtraction cannot wrap around.
        ImapPart part = readPart(std::min(kLargestImapPart, kLargestImapAnswer - answered));
        answered += part.line.size() + (part.literal ? part.literal->size() : 0);
        std::optional<std::string> status;
        // Only a line that begins a response can be the tagged status. After a literal the same
        // response goes on, so its next line is not examined even if it looks like one.
        if (!afterLiteral && !part.literal) status = taggedStatus(part.line, tag);
        afterLiteral = part.literal.has_value();
        response.parts.push_back(std::move(part));
        if (status) {
            response.status = std::move(*status);
            return response;
        }
    }
}

ImapPart ImapConnection::readPart(std::size_t room) {
    while (true) {
        // One read can bring several parts, so those already buffered are handed out before the
        // socket is asked again.
        if (auto part = reader_.next()) {
            if (part->line.size() + (part->literal ? part->literal->size() : 0) > room) {
                throw ImapConnectionFailed("answer too large");
            }
            return std::move(*part);
        }
        // Stops a part that never completes: without this check the buffer would grow for as long
        // as the server kept sending.
        if (reader_.buffered() > room) throw ImapConnectionFailed("answer too large");
        char buffer[16384];
        const int read = untilDone([&] { return SSL_read(tls_->ssl, buffer, sizeof buffer); });
        if (read <= 0) throw ImapConnectionFailed("connection closed");
        reader_.feed(std::string_view(buffer, static_cast<std::size_t>(read)));
    }
}

void ImapConnection::send(const std::string& bytes) {
    const SigpipeHeld held;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // sent moves only after a success, so a retry repeats the same pointer and length, as
        // OpenSSL requires for an unfinished write.
        const int written =
            untilDone([&] { return SSL_write(tls_->ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent)); });
        if (written <= 0) throw ImapConnectionFailed("connection closed");
        sent += static_cast<std::size_t>(written);
    }
}

}  // namespace zivo::mail

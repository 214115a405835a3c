/*
 * Accepts TLS clients on a loopback port and runs one thread per client. The acceptor thread polls
 * the listener and starts serve() for each connection, which greets, reads command lines and
 * either answers them itself or passes them to the test's callback. The list of open descriptors
 * is shared under a lock, so the destructor can shut down connections that are still blocked in a
 * read. The constructor returns once the socket is listening, so clients may connect at once.
 */
#include "testing/backend/hostile_imap_server.h"

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "testing/backend/temporary_folder.h"

namespace zivo::testing {
namespace {

void makeCertificates(const std::filesystem::path& folder) {
    const std::string command =
        "cd '" + folder.string() +
        "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem "
        "-days 2 -subj '/CN=Zivo Hostile Test CA' >/dev/null 2>&1"
        " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr "
        "-subj '/CN=127.0.0.1' >/dev/null 2>&1"
        " && printf 'subjectAltName=IP:127.0.0.1\\n' > server.ext"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile server.ext >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("could not make the test certificates");
}

// Only the command is upper-cased, so the word must be given in capitals. It must end at a space
// or the end of the command: "login u p" matches LOGIN, "LOGINX" does not.
bool startsWithWord(const std::string& command, std::string_view word) {
    if (command.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = command[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != word[i]) return false;
    }
    return command.size() == word.size() || command[word.size()] == ' ';
}

class TlsSession final : public HostileImapServer::Session {
public:
    TlsSession(SSL* ssl, const std::atomic<bool>& stopping) : ssl_(ssl), stopping_(stopping) {}

    bool send(std::string_view bytes) override {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // Checked before each write, so a long answer gives up soon after the server begins to
            // stop.
            if (stopping_) return false;
            const int written = SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            if (written <= 0) {
                ERR_clear_error();
                return false;
            }
            sent += static_cast<std::size_t>(written);
        }
        return !stopping_;
    }

    // The next command line without its CRLF, or nothing once the client has gone.
    std::optional<std::string> nextLine() {
        while (true) {
            if (const auto end = buffer_.find("\r\n"); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                // Bytes after the CRLF stay for the next call, as one read may hold several
                // commands: from "a1 NOOP\r\na2 LOG" this returns "a1 NOOP" and keeps "a2 LOG".
                buffer_.erase(0, end + 2);
                return line;
            }
            char bytes[4096];
            const int read = SSL_read(ssl_, bytes, sizeof bytes);
            if (read <= 0) {
                ERR_clear_error();
                return std::nullopt;
            }
            buffer_.append(bytes, static_cast<std::size_t>(read));
        }
    }

private:
    SSL* ssl_;
    const std::atomic<bool>& stopping_;
    std::string buffer_;
};

}  // namespace

HostileImapServer::HostileImapServer(Answer answer)
    : answer_(std::move(answer)), folder_(makeTemporaryFolder("zivo-hostile-imap")) {
    // A client that hangs up mid-answer must not end the test process.
    signal(SIGPIPE, SIG_IGN);
    makeCertificates(folder_);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    context_ = context;
    if (!context || SSL_CTX_use_certificate_chain_file(context, (folder_ / "server.pem").c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, (folder_ / "server.key").c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("could not load the test certificate");
    }
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the kernel picks a free one; getsockname() then writes it back into
    // this address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("could not listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because the acceptor and its sessions use the context and the listener.
    acceptor_ = std::thread([this] { acceptClients(); });
}

HostileImapServer::~HostileImapServer() {
    stopping_ = true;
    // The acceptor goes first: once it has ended, no client or session can be added, and sessions_
    // can be walked without the lock.
    acceptor_.join();
    {
        const std::lock_guard<std::mutex> held(lock_);
        // Shutdown wakes sessions blocked on their socket. The lock must be released before the
        // joins below, since each session takes it to finish.
        for (const int fd : clients_) shutdown(fd, SHUT_RDWR);
    }
    for (auto& session : sessions_) session.join();
    close(listener_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void HostileImapServer::acceptClients() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 50 ms timeout lets the loop notice stopping_ even when no client connects.
        if (poll(&waiting, 1, 50) != 1) continue;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const std::lock_guard<std::mutex> held(lock_);
        clients_.push_back(fd);
        // A finished session's thread stays in the list until the destructor joins it.
        sessions_.emplace_back([this, fd] { serve(fd); });
    }
}

void HostileImapServer::serve(int fd) {
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        TlsSession session(ssl, stopping_);
        bool open = session.send("* OK hostile server ready\r\n");
        while (open) {
            const auto line = session.nextLine();
            if (!line) break;
            const std::size_t space = line->find(' ');
            // "a1 LOGIN u p" gives the tag "a1" and the command "LOGIN u p"; a line without a
            // space is all tag, with an empty command.
            const std::string tag = line->substr(0, space);
            const std::string command = space == std::string::npos ? "" : line->substr(space + 1);
            if (startsWithWord(command, "LOGOUT")) {
                session.send("* BYE\r\n" + tag + " OK bye\r\n");
                break;
            }
            if (startsWithWord(command, "LOGIN") || startsWithWord(command, "EXAMINE") ||
                startsWithWord(command, "SELECT")) {
                open = session.send(tag + " OK done\r\n");
            } else {
                // This runs on the client's own thread, so with several clients the callback can
                // run concurrently. It returns nothing; a client that has gone is noticed at the
                // next read.
                answer_(tag, command, session);
            }
        }
    }
    ERR_clear_error();
    SSL_free(ssl);
    const std::lock_guard<std::mutex> held(lock_);
    // Removed and closed under one lock, so the destructor cannot shut down a descriptor number
    // that has already been reused.
    std::erase(clients_, fd);
    close(fd);
}

}  // namespace zivo::testing

#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zivo::testing {

// An IMAP server over TLS on 127.0.0.1 that plays whatever part a test writes
// for it: it greets, accepts any LOGIN, EXAMINE and SELECT, ends the session
// on LOGOUT, and hands every other command to the test's answer, which may
// trickle, flood or lie. Its own certificate authority (for SSL_CERT_FILE)
// and server certificate live in a temporary folder.
class HostileImapServer {
public:
    // One client's session as the answer sees it.
    class Session {
    public:
        // False once the client has gone or the server is stopping.
        virtual bool send(std::string_view bytes) = 0;

    protected:
        ~Session() = default;
    };
    // Called with the command's tag and the command after it.
    using Answer = std::function<void(const std::string& tag, const std::string& command, Session&)>;

    explicit HostileImapServer(Answer answer);
    ~HostileImapServer();
    HostileImapServer(const HostileImapServer&) = delete;
    HostileImapServer& operator=(const HostileImapServer&) = delete;

    static constexpr const char* kHost = "127.0.0.1";
    int port() const { return port_; }
    std::filesystem::path certificateAuthority() const { return folder_ / "ca.pem"; }

private:
    void acceptClients();
    void serve(int fd);

    Answer answer_;
    std::filesystem::path folder_;
    void* context_ = nullptr;  // SSL_CTX, kept out of this header
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    std::vector<int> clients_;
    std::vector<std::thread> sessions_;
    std::thread acceptor_;
};

}  // namespace zivo::testing

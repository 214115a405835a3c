#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace zivo::testing {

// A real IMAP server for tests: Debian's dovecot, run in the foreground on a
// free loopback port with a configuration, a throw-away certificate authority
// and server certificate (for 127.0.0.1), a passwd-file user and a Maildir of
// its own, all in a temporary folder. Works as root (the login and mail
// processes then run as dovecot's own users) and as a normal user (everything
// runs as that user). Stopped and removed when destroyed.
class DovecotServer {
public:
    // Throws std::runtime_error (with dovecot's log) when it does not start.
    DovecotServer();
    ~DovecotServer();
    DovecotServer(const DovecotServer&) = delete;
    DovecotServer& operator=(const DovecotServer&) = delete;

    static constexpr const char* kHost = "127.0.0.1";
    int port() const { return port_; }
    const std::string& login() const { return login_; }
    const std::string& password() const { return password_; }
    // The certificate authority that signed the server's certificate, for
    // SSL_CERT_FILE.
    std::filesystem::path certificateAuthority() const { return folder_ / "ca.pem"; }

    // Delivers a message into the inbox as a new Maildir file; dovecot dates
    // it by the file's time, `ageSeconds` before now.
    void deliver(const std::string& message, long ageSeconds = 0);
    // The number of inbox messages whose file carries the \Seen flag.
    int seenCount() const;

    std::string log() const;

private:
    void writeConfiguration();
    void makeCertificates();
    void start();
    void waitUntilListening();
    void ownForMail(const std::filesystem::path& path) const;

    std::filesystem::path folder_;
    std::filesystem::path maildir_;
    std::string login_ = "ann@example.org";
    std::string password_ = "app \"pass\\word";
    int port_ = 0;
    uid_t mailUid_ = 0;
    gid_t mailGid_ = 0;
    int delivered_ = 0;
    pid_t pid_ = -1;
};

}  // namespace zivo::testing

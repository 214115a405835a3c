/*
 * Runs a private dovecot inside a temporary folder and puts mail straight into its Maildir. The
 * constructor's order matters: it picks the mail user, makes the folders and certificates, chooses
 * a port and writes the configuration, and only then forks the server and waits until it takes
 * connections. The steps build on each other through folder_, mailUid_, mailGid_ and port_. Later
 * deliveries and counts work on the Maildir's files without speaking IMAP. Destruction ends the
 * server before its folder is removed.
 */
#include "testing/backend/dovecot_server.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testing/backend/backend_process.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::testing {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A file that could not be opened fails here too, since writing to it leaves the stream in a
    // failed state.
    if (!out) throw std::runtime_error("could not write " + path.string());
}

// A missing file gives "", so log() can be used in an error message even when dovecot ended before
// creating its log.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// getpwuid returns storage that a later call may overwrite, so the name is copied out at once. A
// uid without an account entry, as can happen in a container, throws.
std::string userName(uid_t uid) {
    const passwd* entry = getpwuid(uid);
    if (!entry) throw std::runtime_error("no name for uid " + std::to_string(uid));
    return entry->pw_name;
}

std::string groupName(gid_t gid) {
    const group* entry = getgrgid(gid);
    if (!entry) throw std::runtime_error("no name for gid " + std::to_string(gid));
    return entry->gr_name;
}

}  // namespace

DovecotServer::DovecotServer() : folder_(makeTemporaryFolder("zivo-dovecot")) {
    maildir_ = folder_ / "mail" / "ann";
    try {
        if (geteuid() == 0) {
            // Dovecot runs no login or mail process as root: they take its own
            // users, which must reach the run folder and own the Maildir.
            const passwd* dovecot = getpwnam("dovecot");
            if (!dovecot) throw std::runtime_error("the dovecot user is missing");
            // These ids are used twice: as owner of the Maildir's files and as mail_uid and
            // mail_gid in the configuration. The two must agree, or the mail processes could not
            // work on the files.
            mailUid_ = dovecot->pw_uid;
            mailGid_ = dovecot->pw_gid;
            // Execute without read lets other users pass through to paths they know, but not list
            // the folder.
            fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        } else {
            mailUid_ = geteuid();
            mailGid_ = getegid();
        }
        for (const char* sub : {"cur", "new", "tmp"}) fs::create_directories(maildir_ / sub);
        // chown changes a single path, not what lies below it, so each level is handed over by
        // itself.
        ownForMail(folder_ / "mail");
        ownForMail(maildir_);
        for (const char* sub : {"cur", "new", "tmp"}) ownForMail(maildir_ / sub);
        makeCertificates();
        port_ = freeLoopbackPort();
        writeConfiguration();
        start();
        waitUntilListening();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the child and the folder are
        // cleared up here. The check of pid_ matters: kill with -1 would signal every process this
        // user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw;
    }
}

DovecotServer::~DovecotServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        bool ended = false;
        // Up to 100 rounds of 50 ms give dovecot about 5 seconds to shut down. WNOHANG keeps each
        // check from blocking; after SIGKILL the blocking wait reaps the child.
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = waitpid(pid_, &status, WNOHANG) == pid_;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// Does nothing for a normal user, who already owns the files created here and may not give them
// away.
void DovecotServer::ownForMail(const fs::path& path) const {
    if (geteuid() == 0 && chown(path.c_str(), mailUid_, mailGid_) != 0) {
        throw std::runtime_error("could not hand " + path.string() + " to the mail user");
    }
}

void DovecotServer::makeCertificates() {
    const std::string dir = folder_.string();
    // The parts are joined by &&, so the first failure skips the rest and makes run() throw. They
    // create the authority, then the server's key and request, then the certificate signed by the
    // authority. The address goes into a subjectAltName because TLS clients look there when they
    // verify an IP address. -nodes leaves the keys unencrypted, so dovecot can load them without a
    // passphrase.
    run("cd '" + dir +
        "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem "
        "-days 2 -subj '/CN=Zivo Test CA' >/dev/null 2>&1"
        " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr "
        "-subj '/CN=127.0.0.1' >/dev/null 2>&1"
        " && printf 'subjectAltName=IP:127.0.0.1\\n' > server.ext"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile server.ext >/dev/null 2>&1");
}

void DovecotServer::writeConfiguration() {
    const std::string dir = folder_.string();
    const bool root = geteuid() == 0;
    // Started as root, dovecot switches to its own accounts, with a separate one for logins. A
    // normal user cannot switch, so all roles fall to that user.
    const std::string internalUser = root ? "dovecot" : userName(geteuid());
    const std::string internalGroup = root ? "dovecot" : groupName(getegid());
    const std::string loginUser = root ? "dovenull" : internalUser;
    fs::create_directories(folder_ / "run" / "state");
    // The passwd-file holds the password in the clear: it is a throw-away
    // test user. Dovecot reads it with the scheme named here.
    writeFile(folder_ / "passwd", login_ + ":{PLAIN}" + password_ + ":::::\n");
    const std::string uid = std::to_string(mailUid_);
    const std::string gid = std::to_string(mailGid_);
    writeFile(folder_ / "dovecot.conf",
              "base_dir = " + dir +
                  "/run\n"
                  "state_dir = " +
                  dir +
                  "/run/state\n"
                  "instance_name = zivo-test-" +
                  std::to_string(port_) +
                  "\n"
                  "default_internal_user = " +
                  internalUser +
                  "\n"
                  "default_internal_group = " +
                  internalGroup +
                  "\n"
                  "default_login_user = " +
                  loginUser +
                  "\n"
                  "protocols = imap\n"
                  "listen = 127.0.0.1\n"
                  "ssl = required\n"
                  "ssl_cert = <" +
                  dir +
                  "/server.pem\n"
                  "ssl_key = <" +
                  dir +
                  "/server.key\n"
                  "log_path = " +
                  dir +
                  "/dovecot.log\n"
                  "auth_mechanisms = plain\n"
                  // A refused login answers at once, and refusals never slow the next ones.
                  "auth_failure_delay = 0\n"
                  "mail_location = maildir:" +
                  dir +
                  "/mail/%n\n"
                  "mail_uid = " +
                  uid +
                  "\n"
                  "mail_gid = " +
                  gid +
                  "\n"
                  "first_valid_uid = 0\n"
                  "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " +
                  dir +
                  "/passwd\n}\n"
                  "userdb {\n  driver = static\n  args = uid=" +
                  uid + " gid=" + gid + " home=" + dir +
                  "/mail/%n\n}\n"
                  "service imap-login {\n"
                  "  chroot =\n"
                  "  inet_listener imap {\n    port = 0\n  }\n"
                  "  inet_listener imaps {\n    port = " +
                  std::to_string(port_) +
                  "\n    ssl = yes\n  }\n"
                  "}\n"
                  "service anvil {\n  chroot =\n  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n}\n");
}

void DovecotServer::start() {
    // Built before the fork, so the child has nothing left to do but execl and _exit; allocating
    // there could hang if another thread held the allocator's lock.
    const std::string configuration = (folder_ / "dovecot.conf").string();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // -F keeps dovecot in the foreground, so pid_ stays the server's own process and can be
        // signalled and waited for.
        execl("/usr/sbin/dovecot", "dovecot", "-F", "-c", configuration.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and waitUntilListening() then sees an ended child.
        _exit(127);
    }
}

void DovecotServer::waitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            // The child has just been reaped, so its pid may be reused; -1 keeps the constructor's
            // cleanup from signalling it.
            pid_ = -1;
            throw std::runtime_error("dovecot ended at start:\n" + log());
        }
        const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A bare TCP connection is enough here; neither TLS nor a login is tried.
        const bool listening = connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(sock);
        if (listening) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("dovecot did not listen:\n" + log());
}

void DovecotServer::deliver(const std::string& message, long ageSeconds) {
    // Names that sort in delivery order, so UIDs follow it.
    char number[16];
    // Padding makes text order equal number order: 2 becomes 000002 and sorts before 000010, where
    // a plain "2" would sort after "10".
    std::snprintf(number, sizeof number, "%06d", ++delivered_);
    const std::string name = "1000000000.M" + std::string(number) + ".zivo";
    // Written aside and moved in, as a delivery agent does, so dovecot never
    // sees half a message.
    const fs::path written = maildir_ / "tmp" / name;
    writeFile(written, message);
    ownForMail(written);
    // An ageSeconds of 3600 dates the message one hour back. Owner and time are set while the file
    // is still in tmp, because dovecot may pick it up as soon as it is in new.
    const std::time_t when = std::time(nullptr) - ageSeconds;
    const utimbuf times{when, when};
    utime(written.c_str(), &times);
    // tmp and new lie in the same Maildir, so the rename moves the finished file in one step.
    fs::rename(written, maildir_ / "new" / name);
}

int DovecotServer::seenCount() const {
    int seen = 0;
    for (const char* sub : {"cur", "new"}) {
        for (const auto& entry : fs::directory_iterator(maildir_ / sub)) {
            const std::string name = entry.path().filename().string();
            // Maildir flags follow ":2,", so a name ending in ":2,RS" counts and one ending in
            // ":2,R" does not. Searching from that mark keeps an S earlier in the name from
            // counting.
            const auto info = name.find(":2,");
            if (info != std::string::npos && name.find('S', info) != std::string::npos) ++seen;
        }
    }
    return seen;
}

std::string DovecotServer::log() const {
    return readFile(folder_ / "dovecot.log");
}

}  // namespace zivo::testing

/*
 * Starts a backend program as a child process, with a rebuilt environment and its output sent to
 * files, then talks to it over loopback HTTP. Construction spawns the child and, if asked, polls
 * it until it answers; destruction stops it before deleting its work folder. The waits and stop()
 * learn of the child's end through running(), which reaps it and stores the status once in
 * exitStatus_. Requests go through httplib or, byte for byte, through a plain socket, and both
 * ways yield an HttpAnswer whose status stays 0 when no answer came.
 */
#include "testing/backend/backend_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zivo::testing {
namespace {

// tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
// hence the cast to unsigned char.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The `false` turns parse exceptions off: text that is not JSON, an empty body included, comes
// back discarded and becomes null here.
nlohmann::json parsedOrNull(const std::string& body) {
    auto value = nlohmann::json::parse(body, nullptr, false);
    return value.is_discarded() ? nlohmann::json() : value;
}

HttpAnswer fromResult(const httplib::Result& result) {
    HttpAnswer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.body = result->body;
    for (const auto& [name, value] : result->headers) answer.headers.emplace(lower(name), value);
    answer.json = parsedOrNull(answer.body);
    return answer;
}

// Each request gets a new client, so no connection state passes from one call to the next. The
// pairs are seconds and microseconds.
httplib::Client clientFor(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(30, 0);
    client.set_write_timeout(10, 0);
    return client;
}

}  // namespace

// The keys were lowered when the answer was read, so "Content-Type" finds nothing while
// "content-type" does.
std::optional<std::string> HttpAnswer::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    if (it == headers.end()) return std::nullopt;
    return it->second;
}

// A null or array body, or an `error` that is not a string, gives "", so callers need not check
// the body's shape first.
std::string HttpAnswer::error() const {
    if (!json.is_object()) return {};
    auto it = json.find("error");
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int freeLoopbackPort() {
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose; getsockname then reads the choice back. The socket is closed
    // before returning, so nothing holds the number afterwards, unlike with PortReservation.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(sock);
        throw std::runtime_error("cannot find a free port");
    }
    const int port = ntohs(address.sin_port);
    ::close(sock);
    return port;
}

PortReservation::PortReservation() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (fd_ < 0) throw std::runtime_error("socket failed");
    const int yes = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The order counts: SO_REUSEADDR must be set before bind to affect it, and the chosen port
    // exists only after bind. The failure branch closes the socket itself, because a destructor
    // does not run when its constructor throws.
    if (::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd_);
        throw std::runtime_error("cannot reserve a port");
    }
    port_ = ntohs(address.sin_port);
}

PortReservation::~PortReservation() {
    if (fd_ >= 0) ::close(fd_);
}

// A path fixed at build time wins over the environment variable of the same name.
std::filesystem::path defaultBackendBinary() {
#ifdef ZIVO_BACKEND_BINARY
    return ZIVO_BACKEND_BINARY;
#else
    const char* value = std::getenv("ZIVO_BACKEND_BINARY");
    return value ? value : "zivo-backend";
#endif
}

BackendProcess::BackendProcess() : BackendProcess(Options{}) {}

BackendProcess::BackendProcess(Options options) {
    start(options);
    if (options.waitUntilReady && !waitUntilReady())
        throw std::runtime_error("zivo-backend did not become ready: " + standardError());
}

// The child goes first, since its output files and, by default, its data lie in the folder being
// removed. The error_code overload reports a failed removal without throwing.
BackendProcess::~BackendProcess() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void BackendProcess::start(const Options& options) {
    workDir_ = makeTemporaryFolder("zivo-backend-test");
    dataDir_ = options.dataDir.empty() ? workDir_ / "data" : options.dataDir;
    // Only a port chosen here is reserved; one given in the options is used as it is.
    if (options.port == 0) reservation_.emplace();
    port_ = options.port != 0 ? options.port : reservation_->port();

    // One entry per name, so later steps override earlier ones: inherited values, then the
    // removals, then the two ZIVO settings, then the test's own. A test can thus put
    // OPENAI_API_KEY back, or replace ZIVO_PORT, though requests still go to port_.
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text(*entry);
        // Splits at the first '=', so "A=b=c" gives the name "A" and the value "b=c".
        const auto equals = text.find('=');
        if (equals != std::string::npos) env[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const char* name : {"OPENAI_API_KEY", "ELEVENLABS_API_KEY", "OPENAI_MODEL"}) env.erase(name);
    env["ZIVO_PORT"] = std::to_string(port_);
    env["ZIVO_DATA_DIR"] = dataDir_.string();
    for (const auto& [name, value] : options.environment) env[name] = value;

    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    // These pointers lead into the strings of envText, so that vector must be complete first:
    // growing it could move the strings. posix_spawn needs the closing null.
    std::vector<char*> envp;
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string binary = options.binary.string();
    std::vector<char*> argv{binary.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (workDir_ / "stdout.txt").string();
    const std::string err = (workDir_ / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn returns the error number instead of setting errno, so rc is what strerror gets.
    // The binary is taken as a path, without a search of PATH.
    const int rc = ::posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // A failed spawn leaves the pid unspecified; -1 makes running() report false.
        pid_ = -1;
        throw std::runtime_error("cannot start " + binary + ": " + std::strerror(rc));
    }
}

// Once the status is stored, waitpid is not called again, because the system may reuse a reaped
// pid. An exit with 3 is stored as 3, an end by SIGTERM (15) as 128 + 15 = 143.
bool BackendProcess::running() {
    if (pid_ <= 0 || exitStatus_) return false;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

bool BackendProcess::waitUntilReady(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Checked before each probe, so a backend that dies at start ends the wait at once instead
        // of using up the timeout.
        if (!running()) return false;
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(0, 200000);
        client.set_read_timeout(1, 0);
        if (auto result = client.Get("/version"); result && result->status == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::optional<int> BackendProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The process is checked before the clock, so even a zero timeout reports one that has already
    // ended.
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exitStatus_;
}

// A second call does nothing, as running() is false by then. The wait after SIGKILL also reaps the
// child and records its status, 128 + 9 = 137.
void BackendProcess::stop() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    if (!waitForExit(std::chrono::seconds(5))) {
        ::kill(pid_, SIGKILL);
        waitForExit(std::chrono::seconds(5));
    }
}

std::string BackendProcess::standardOutput() const {
    return fileContent(workDir_ / "stdout.txt");
}

std::string BackendProcess::standardError() const {
    return fileContent(workDir_ / "stderr.txt");
}

HttpAnswer BackendProcess::get(const std::string& target,
                               const std::vector<std::pair<std::string, std::string>>& headers) const {
    auto client = clientFor(port_);
    httplib::Headers extra(headers.begin(), headers.end());
    return fromResult(client.Get(target, extra));
}

HttpAnswer BackendProcess::post(const std::string& target, const nlohmann::json& body) const {
    return post(target, body.dump(), "application/json");
}

HttpAnswer BackendProcess::post(const std::string& target, const std::string& body, const std::string& contentType,
                                const std::vector<std::pair<std::string, std::string>>& headers) const {
    auto client = clientFor(port_);
    httplib::Headers extra(headers.begin(), headers.end());
    return fromResult(client.Post(target, extra, body, contentType));
}

HttpAnswer BackendProcess::raw(const std::string& request) const {
    return rawHttp(port_, request);
}

namespace {

// Whether `text` holds a whole answer of known length; an answer without a
// length ends when the server closes the connection.
bool answerComplete(const std::string& text) {
    // With the blank line found at 40 and a Content-Length of 5, the answer is complete at 40 + 4
    // + 5 = 49 bytes. Without a length this stays false and the caller reads until the connection
    // ends.
    const auto headerEnd = text.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return false;
    const HttpAnswer head = parseHttpAnswer(text.substr(0, headerEnd + 4));
    const auto length = head.header("content-length");
    return length && text.size() - headerEnd - 4 >= std::stoul(*length);
}

}  // namespace

HttpAnswer rawHttp(int port, const std::string& request) {
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return {};
    // Limits each recv to 10 seconds of silence, not the whole exchange; when it runs out, recv
    // fails and the reading loop ends.
    timeval timeout{10, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string text;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::size_t sent = 0;
        // send may take only part of the data, so the rest is sent in further rounds. MSG_NOSIGNAL
        // turns a write to a closed connection into an error instead of a SIGPIPE. After such an
        // error the answer is still read, since a server can refuse a request before taking all of
        // it.
        while (sent < request.size()) {
            const ssize_t n = ::send(sock, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        char buffer[4096];
        while (!answerComplete(text)) {
            const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(sock);
    return parseHttpAnswer(text);
}

HttpAnswer parseHttpAnswer(const std::string& text) {
    HttpAnswer answer;
    const auto headerEnd = text.find("\r\n\r\n");
    if (text.rfind("HTTP/1.", 0) != 0 || headerEnd == std::string::npos) return answer;
    std::istringstream head(text.substr(0, headerEnd));
    std::string line;
    std::getline(head, line);
    // From "HTTP/1.1 404 Not Found" the text after the first space is "404 Not Found", and atoi
    // stops after 404.
    answer.status = std::atoi(line.substr(line.find(' ') + 1).c_str());
    while (std::getline(head, line)) {
        // getline cuts at '\n' and leaves the '\r', except on the last header, whose line end was
        // cut off with the blank line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        answer.headers.emplace(lower(line.substr(0, colon)), value);
    }
    // The body is kept as received; a chunked one is not decoded.
    answer.body = text.substr(headerEnd + 4);
    answer.json = parsedOrNull(answer.body);
    return answer;
}

}  // namespace zivo::testing

#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zivo::upstream {

// No answer a caller reads whole comes near this; a service sending more is
// cut off before it fills the memory.
inline constexpr std::size_t kLargestAnswer = 8 * 1024 * 1024;

struct Request {
    std::string method = "POST";
    std::string url{};
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};
    // The longest wait for the connection, and then for each next byte of the
    // answer: a long stream that keeps arriving is never cut.
    std::chrono::milliseconds timeout{25000};
    // The longest the whole request may take, however steadily bytes arrive;
    // zero leaves it to `timeout` alone.
    std::chrono::milliseconds wholeTimeout{0};
    // The most of the body `send` keeps; a longer answer is an error.
    std::size_t largestAnswer = kLargestAnswer;
};

struct Response {
    long status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in order
    std::string body;                                          // empty for a streamed answer
    bool reusedConnection = false;

    // The first header of that name (any case), if any.
    std::optional<std::string> header(std::string_view name) const;
};

// The service could not be reached or stopped answering; an HTTP status is
// never an error here, the caller maps it.
class UpstreamError : public std::runtime_error {
public:
    enum class Kind { timeout, network };
    UpstreamError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// For a streamed answer: `onHead` once the status and headers are in (before
// any body), then `onData` for each piece of the body as it arrives. Either
// returns false to stop reading; the call then ends without an error.
struct StreamHandler {
    std::function<bool(const Response& head)> onHead{};
    std::function<bool(std::string_view piece)> onData{};
};

// An HTTPS client for the hosted services. Connections are kept alive and
// shared by every request of every thread, so a request to a host that was
// reached in the last `kIdleSeconds` skips the connection and TLS set-up.
// Certificates are always verified (against SSL_CERT_FILE when it is set,
// else the system's store); only http and https are spoken; redirects are not
// followed. Thread-safe.
class UpstreamClient {
public:
    static constexpr long kIdleSeconds = 50;

    UpstreamClient();
    ~UpstreamClient();
    UpstreamClient(const UpstreamClient&) = delete;
    UpstreamClient& operator=(const UpstreamClient&) = delete;

    // The whole answer. Throws UpstreamError, also for a body beyond
    // `request.largestAnswer`.
    Response send(const Request& request);
    // The answer forwarded piece by piece; the returned response has the
    // status and headers. Throws UpstreamError (also after some pieces).
    Response stream(const Request& request, const StreamHandler& handler);

    // New connections made so far (reused ones not counted).
    long connectionsOpened() const { return connectionsOpened_.load(); }

private:
    struct Shared;
    Response perform(const Request& request, const StreamHandler* handler);

    std::unique_ptr<Shared> shared_;
    std::atomic<long> connectionsOpened_{0};
};

}  // namespace zivo::upstream

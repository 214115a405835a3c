#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "backend/shell/request_handler.h"

namespace zivo::shell {

class WorkerPool;

struct ServerLimits {
    // Connections served at once; one more is answered 503 and closed.
    std::size_t maxConnections = 128;
    // The whole time to read one request, headers and body.
    std::chrono::milliseconds requestTime = std::chrono::seconds(10);
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTime = std::chrono::seconds(5);
    // How long the answers under way may take to finish once a stop is
    // asked: those still being written then (a client that reads nothing)
    // are cut, so no client holds a stop.
    std::chrono::milliseconds stopTime = std::chrono::seconds(3);
};

// The HTTP server of this backend: loopback only, no SO_REUSEPORT (a second
// instance must fail to bind instead of sharing the port), a bounded pool of
// reused threads with one connection each (long streams must not starve a
// fixed queue), kept-alive connections with a bounded idle time, the gate
// before the body is read, routing on the raw target, every answer whole (no
// ranges), and no exception text in any answer.
class HttpServer {
public:
    using LogLine = std::function<void(const std::string&)>;

    enum class BindResult { Bound, AddressInUse, Failed };

    // `accessLog` receives one line per answer with status 400 or more;
    // `traceLog` the trace of unexpected failures.
    // Empty log callbacks write nothing.
    HttpServer(const RequestResponder& handler, LogLine accessLog, LogLine traceLog, ServerLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    BindResult bind(const std::string& host, int port);
    // The port bound (the one the system chose for port 0); 0 before binding.
    int port() const;
    // Serves until `stop`, then lets the answers under way finish for the
    // stop time and cuts those that have not; false when the listening
    // socket failed. Returns soon after the cut even when an answer's work
    // (not its writing) still runs: that thread is left to the process's end.
    bool serve();
    // Ends `serve` from another thread, also when `serve` has not started yet.
    void stop();

private:
    struct Connection;

    void serveConnection(int fd, const std::string& client);
    // Reads and answers one request; false when the connection must close.
    bool serveRequest(Connection& connection);
    // Sends `reply`; false when the client is gone.
    bool send(Connection& connection, Reply reply, bool keepAlive, const std::string& requestLine);
    void refuseBusy(int fd, const std::string& client);
    // Ends the writing and reading of every connection; answers how many there were.
    std::size_t cutConnections();
    // A refusal the server makes itself, with the handler's headers for those.
    Reply refusal(int status, std::string_view sentence) const;
    void log(const std::string& client, const std::string& requestLine, int status, const std::string& size);

    const RequestResponder& handler_;
    LogLine accessLog_;
    LogLine traceLog_;
    ServerLimits limits_;
    int listenFd_ = -1;
    std::unique_ptr<WorkerPool> workers_;
    std::mutex connectionsMutex_;
    std::set<int> connections_;
    std::atomic<bool> stopRequested_{false};
};

// The access-log line: client address, time, request line, status and size
// ("-" when unknown). Control characters of the request line are escaped,
// and a long request line is cut to its first 256 bytes.
std::string accessLogLine(const std::string& client, const std::string& requestLine, int status,
                          const std::string& size);

}  // namespace zivo::shell

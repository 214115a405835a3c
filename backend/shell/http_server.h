#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "backend/shell/request_handler.h"

namespace httplib {
class Server;
}

namespace zivo::shell {

// cpp-httplib set up for this backend: loopback only, no SO_REUSEPORT (a second
// instance must fail to bind instead of sharing the port), one thread per
// connection (long streams must not starve a fixed pool), one request per
// connection with "Connection: close", the POST gate before the body is read,
// routing on the raw target, and no exception text in any answer.
class HttpServer {
public:
    using LogLine = std::function<void(const std::string&)>;

    enum class BindResult { Bound, AddressInUse, Failed };

    // `accessLog` receives one line per answer with status 400 or more;
    // `traceLog` the trace of unexpected failures.
    // Empty log callbacks write nothing.
    HttpServer(const RequestResponder& handler, LogLine accessLog, LogLine traceLog);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    BindResult bind(const std::string& host, int port);
    // Serves until `stop`; false when the listening socket failed.
    bool serve();
    // Ends `serve` from another thread, also when `serve` has not started yet.
    void stop();

private:
    const RequestResponder& handler_;
    LogLine accessLog_;
    LogLine traceLog_;
    std::unique_ptr<httplib::Server> server_;
    std::atomic<bool> serving_{false};
    std::atomic<bool> stopRequested_{false};
};

// The access-log line: client address, time, request line, status and size
// ("-" when unknown). Control characters of the request line are escaped.
std::string accessLogLine(const std::string& client, const std::string& requestLine, int status,
                          const std::string& size);

}  // namespace zivo::shell

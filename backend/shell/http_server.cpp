#include "backend/shell/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/span_body.hpp>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <limits>
#include <sstream>
#include <thread>

#include "backend/shell/failures.h"
#include "backend/shell/local_clock.h"
#include "backend/shell/request_gate.h"
#include "backend/shell/socket_stream.h"
#include "backend/shell/worker_pool.h"
#include "backend/text/json.h"

namespace zivo::shell {
namespace http = boost::beast::http;

namespace {

constexpr std::chrono::seconds kWriteTimeout{60};
// How long the connections cut at a stop get to let their threads go.
constexpr std::chrono::milliseconds kAfterCut{500};
// Far more than any client of ours sends; they bound what one request may
// make the server hold.
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
constexpr std::ptrdiff_t kMaxHeaderFields = 100;
constexpr const char* kBusy = "The backend is busy. Try again in a moment.";
// After an answer that closes the connection, what the client still sends is
// read and dropped for a while: closing with unread bytes would reset the
// connection, and the client could lose the answer.
constexpr std::chrono::seconds kLingerTime{1};
constexpr std::size_t kLingerBytes = 4 * kMaxBodyBytes;
// A logged request line keeps this many bytes at most: a client sending long
// paths must not fill the disk through the log.
constexpr std::size_t kLoggedRequestLineBytes = 256;

using Request = http::request<http::string_body>;

class SocketSink : public StreamSink {
public:
    SocketSink(SocketStream& stream, bool open) : stream_(stream), gone_(!open) {}
    bool write(std::string_view chunk) override {
        if (gone_) return false;
        if (chunk.empty()) return true;
        gone_ = !stream_.writeAll(chunk.data(), chunk.size());
        return !gone_;
    }

private:
    SocketStream& stream_;
    bool gone_;
};

std::optional<std::string> header(const Request& request, http::field name) {
    const auto found = request.find(name);
    if (found == request.end()) return std::nullopt;
    return std::string(found->value());
}

RequestHead headOf(const Request& request) {
    RequestHead head;
    head.method = std::string(request.method_string());
    head.target = std::string(request.target());
    head.host = header(request, http::field::host);
    head.repeatedHost = request.count(http::field::host) > 1;
    head.origin = header(request, http::field::origin);
    head.authorization = header(request, http::field::authorization);
    head.contentType = header(request, http::field::content_type);
    head.contentLength = header(request, http::field::content_length);
    return head;
}

std::string requestLineOf(const Request& request) {
    return std::string(request.method_string()) + " " + std::string(request.target()) + " HTTP/" +
           std::to_string(request.version() / 10) + "." + std::to_string(request.version() % 10);
}

// A read that ended because the client went away or took too long; such a
// connection is closed without an answer.
bool clientGone(const boost::system::error_code& error) {
    return error == http::error::end_of_stream || error == http::error::partial_message ||
           error == boost::asio::error::eof || error == boost::asio::error::timed_out ||
           error == boost::asio::error::connection_reset;
}

std::string escapedForLog(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The request line as the log keeps it: control characters escaped, and a
// long one cut after whole characters, saying how long it was.
std::string loggedRequestLine(const std::string& requestLine) {
    if (requestLine.size() <= kLoggedRequestLineBytes) return escapedForLog(requestLine);
    std::size_t end = kLoggedRequestLineBytes;
    while (end > 0 && (static_cast<unsigned char>(requestLine[end]) & 0xC0) == 0x80) --end;
    return escapedForLog(requestLine.substr(0, end)) + "\u2026 (" + std::to_string(requestLine.size()) + " bytes)";
}

std::string clientAddress(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = "-";
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

}  // namespace

struct HttpServer::Connection {
    Connection(int fd, std::string address) : stream(fd, kWriteTimeout), client(std::move(address)) {}
    SocketStream stream;
    boost::beast::flat_buffer buffer;
    std::string client;
    bool closingAnswerSent = false;
    bool cut = false;  // a stream stopped short: reset, not closed cleanly
};

std::string accessLogLine(const std::string& client, const std::string& requestLine, int status,
                          const std::string& size) {
    const std::string when = localLogTime();
    return client + " - - [" + when + "] \"" + loggedRequestLine(requestLine) + "\" " + std::to_string(status) + " " +
           size;
}

HttpServer::HttpServer(const RequestResponder& handler, LogLine accessLog, LogLine traceLog, ServerLimits limits)
    : handler_(handler),
      accessLog_(std::move(accessLog)),
      traceLog_(std::move(traceLog)),
      limits_(limits),
      workers_(std::make_unique<WorkerPool>(limits.maxConnections)) {}

HttpServer::~HttpServer() {
    workers_.reset();
    if (listenFd_ >= 0) ::close(listenFd_);
}

HttpServer::BindResult HttpServer::bind(const std::string& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return BindResult::Failed;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        ::close(fd);
        return BindResult::Failed;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const bool inUse = errno == EADDRINUSE;
        ::close(fd);
        return inUse ? BindResult::AddressInUse : BindResult::Failed;
    }
    if (::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return BindResult::Failed;
    }
    listenFd_ = fd;
    return BindResult::Bound;
}

int HttpServer::port() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

bool HttpServer::serve() {
    bool ok = listenFd_ >= 0;
    while (ok && !stopRequested_) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stopRequested_ || errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors or memory: the connections being served free some.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            ok = false;
            break;
        }
        const std::string client = clientAddress(address);
        if (!workers_->tryRun([this, fd, client] { serveConnection(fd, client); })) refuseBusy(fd, client);
    }
    if (!workers_->waitUntilIdle(limits_.stopTime)) {
        const std::size_t cut = cutConnections();
        if (traceLog_) {
            traceLog_("zivo-backend: stopping: " + std::to_string(cut) + " answer" + (cut == 1 ? "" : "s") +
                      " not finished within " + std::to_string(limits_.stopTime.count()) + " ms cut");
        }
        workers_->waitUntilIdle(kAfterCut);
    }
    return ok;
}

std::size_t HttpServer::cutConnections() {
    std::lock_guard lock(connectionsMutex_);
    for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
    return connections_.size();
}

void HttpServer::stop() {
    stopRequested_ = true;
    if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
    // Connections waiting for a request end; answers being written finish.
    std::lock_guard lock(connectionsMutex_);
    for (int fd : connections_) ::shutdown(fd, SHUT_RD);
}

void HttpServer::refuseBusy(int fd, const std::string& client) {
    const std::string answer = [this] {
        http::response<http::string_body> response{http::status::service_unavailable, 11};
        for (const auto& [name, value] : handler_.serverRefusalHeaders()) response.set(name, value);
        response.set(http::field::content_type, "application/json");
        response.body() = text::dumpJson(nlohmann::json{{"error", kBusy}});
        response.keep_alive(false);
        response.prepare_payload();
        std::ostringstream out;
        out << response;
        return out.str();
    }();
    // Never waits: a client that cannot take these few bytes at once loses them.
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_WR);
    char discard[4096];
    while (::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0) {
    }
    ::close(fd);
    log(client, "-", 503, std::to_string(answer.size()));
}

void HttpServer::serveConnection(int fd, const std::string& client) {
    {
        std::lock_guard lock(connectionsMutex_);
        connections_.insert(fd);
        if (stopRequested_) ::shutdown(fd, SHUT_RD);
    }
    // Answers are written whole; waiting to fill a segment only adds latency.
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Connection connection(fd, client);
    connection.stream.setReadDeadline(SocketStream::Clock::now() + limits_.requestTime);
    while (serveRequest(connection)) {
        if (connection.buffer.size() == 0 && !connection.stream.waitReadable(limits_.idleTime)) break;
        connection.stream.setReadDeadline(SocketStream::Clock::now() + limits_.requestTime);
    }
    if (connection.cut) {
        // Closing at once with a reset tells the client the answer was cut.
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    } else if (connection.closingAnswerSent) {
        ::shutdown(fd, SHUT_WR);
        connection.stream.setReadDeadline(SocketStream::Clock::now() + kLingerTime);
        char scratch[16384];
        boost::system::error_code error;
        for (std::size_t read = 0; !error && read < kLingerBytes;) {
            read += connection.stream.read_some(boost::asio::buffer(scratch), error);
        }
    }
    {
        std::lock_guard lock(connectionsMutex_);
        connections_.erase(fd);
    }
    ::close(fd);
}

bool HttpServer::serveRequest(Connection& connection) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(kMaxHeaderBytes);
    // The gate judges the declared length first; the limit on the bytes read
    // is set once it has passed. (No limit is the largest one: this Beast
    // takes an absent limit for a limit of less than nothing.)
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    boost::system::error_code error;
    http::read_header(connection.stream, connection.buffer, parser, error);
    if (error) {
        if (!clientGone(error)) send(connection, refusal(400, kInvalidRequest), false, "-");
        return false;
    }
    const Request& request = parser.get();
    const std::string requestLine = requestLineOf(request);
    if (std::distance(request.begin(), request.end()) > kMaxHeaderFields) {
        send(connection, refusal(400, kInvalidRequest), false, requestLine);
        return false;
    }
    const RequestHead head = headOf(request);
    if (auto refusal = handler_.screen(head)) {
        send(connection, std::move(*refusal), false, requestLine);
        return false;
    }
    if (!parser.is_done()) {
        parser.body_limit(kMaxBodyBytes);
        if (const auto expect = request.find(http::field::expect);
            expect != request.end() && boost::beast::iequals(expect->value(), "100-continue")) {
            static const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
            if (!connection.stream.writeAll(goOn.data(), goOn.size())) return false;
        }
        http::read(connection.stream, connection.buffer, parser, error);
        if (error == http::error::body_limit) {
            send(connection, refusal(400, "Invalid request size"), false, requestLine);
            return false;
        }
        if (error) {
            if (!clientGone(error)) send(connection, refusal(400, kInvalidRequest), false, requestLine);
            return false;
        }
    }
    const bool keepAlive = request.keep_alive();
    Reply reply;
    try {
        reply = handler_.answer(head, request.body());
    } catch (...) {
        if (traceLog_) traceLog_("request " + head.method + " failed while answering");
        send(connection, Reply::bare(500), false, requestLine);
        return false;
    }
    const bool stream = reply.kind == Reply::Kind::Stream;
    return send(connection, std::move(reply), keepAlive, requestLine) && keepAlive && !stream;
}

Reply HttpServer::refusal(int status, std::string_view sentence) const {
    Reply reply = Reply::error(status, sentence);
    reply.headers = handler_.serverRefusalHeaders();
    return reply;
}

bool HttpServer::send(Connection& connection, Reply reply, bool keepAlive, const std::string& requestLine) {
    boost::system::error_code error;
    // Each answer is logged before it is written, so a client that has the
    // answer in hand can rely on the log line being there.
    if (reply.kind == Reply::Kind::Stream) {
        log(connection.client, requestLine, reply.status, "-");
        http::response<http::empty_body> head{static_cast<http::status>(reply.status), 11};
        head.set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers) head.set(name, value);
        head.keep_alive(false);
        http::response_serializer<http::empty_body> serializer{head};
        http::write_header(connection.stream, serializer, error);
        // The producer runs even for a client already gone: the turn it
        // streams must still finish.
        SocketSink sink(connection.stream, !error);
        try {
            reply.producer(sink);
        } catch (const StreamCut& cut) {
            if (traceLog_) traceLog_("stream " + loggedRequestLine(requestLine) + " cut: " + cut.what());
            connection.cut = true;
            return false;
        }
    } else if (reply.kind == Reply::Kind::Bytes) {
        // Sent from where the bytes are: a picture shared by many answers is
        // not copied for each.
        const std::string_view body = reply.body();
        http::response<http::span_body<const char>> response{static_cast<http::status>(reply.status), 11};
        for (const auto& [name, value] : reply.headers) response.set(name, value);
        response.set(http::field::content_type, reply.contentType);
        response.body() = {body.data(), body.size()};
        response.keep_alive(keepAlive);
        response.prepare_payload();
        log(connection.client, requestLine, reply.status, std::to_string(body.size()));
        http::write(connection.stream, response, error);
    } else {
        http::response<http::string_body> response{static_cast<http::status>(reply.status), 11};
        for (const auto& [name, value] : reply.headers) response.set(name, value);
        if (reply.kind == Reply::Kind::Json) {
            response.set(http::field::content_type, "application/json");
            response.body() = text::dumpJson(reply.json);
        }
        response.keep_alive(keepAlive);
        response.prepare_payload();
        log(connection.client, requestLine, reply.status, std::to_string(response.body().size()));
        http::write(connection.stream, response, error);
    }
    connection.closingAnswerSent = !keepAlive || reply.kind == Reply::Kind::Stream;
    return !error;
}

void HttpServer::log(const std::string& client, const std::string& requestLine, int status, const std::string& size) {
    if (status >= 400 && accessLog_) accessLog_(accessLogLine(client, requestLine, status, size));
}

}  // namespace zivo::shell

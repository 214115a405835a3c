#include "backend/shell/http_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "backend/shell/local_clock.h"
#include "backend/shell/request_gate.h"
#include "backend/text/json.h"

namespace zivo::shell {
namespace {

constexpr time_t kWriteTimeoutSeconds = 60;

// One detached thread per connection. `shutdown` waits for the running ones,
// since the server frees the queue right after it.
class ThreadPerConnection : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> task) override {
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        try {
            std::thread([this, task = std::move(task)] {
                task();
                finished();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: serve this connection on the accept thread.
            task();
            finished();
        }
    }

    void shutdown() override {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    void finished() {
        std::lock_guard lock(mutex_);
        if (--running_ == 0) idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
};

class SinkAdapter : public StreamSink {
public:
    explicit SinkAdapter(httplib::DataSink& sink) : sink_(sink) {}
    bool write(std::string_view chunk) override {
        if (gone_) return false;
        if (chunk.empty()) return true;
        gone_ = !sink_.is_writable() || !sink_.write(chunk.data(), chunk.size());
        return !gone_;
    }

private:
    httplib::DataSink& sink_;
    bool gone_ = false;
};

std::optional<std::string> header(const httplib::Request& request, const char* name) {
    if (!request.has_header(name)) return std::nullopt;
    return request.get_header_value(name);
}

RequestHead headOf(const httplib::Request& request) {
    RequestHead head;
    head.method = request.method;
    head.target = request.target;
    head.host = header(request, "Host");
    head.origin = header(request, "Origin");
    head.authorization = header(request, "Authorization");
    head.contentType = header(request, "Content-Type");
    head.contentLength = header(request, "Content-Length");
    return head;
}

void fill(httplib::Response& response, Reply reply) {
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    switch (reply.kind) {
        case Reply::Kind::Json:
            response.set_content(text::dumpJson(reply.json), "application/json");
            break;
        case Reply::Kind::Bytes:
            response.set_content(reply.bytes, reply.contentType);
            break;
        case Reply::Kind::Stream:
            response.set_content_provider(reply.contentType,
                                          [producer = std::move(reply.producer)](size_t, httplib::DataSink& sink) {
                                              SinkAdapter adapter(sink);
                                              producer(adapter);
                                              sink.done();
                                              return true;
                                          });
            break;
        case Reply::Kind::Empty:
            response.body.clear();
            break;
    }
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

// Whether another socket holds the address; used to tell a busy port from
// other bind failures.
bool addressInUse(const std::string& host, int port) {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    int yes = 1;
    ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    const bool inUse = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EADDRINUSE;
    ::close(probe);
    return inUse;
}

}  // namespace

std::string accessLogLine(const std::string& client, const std::string& requestLine, int status,
                          const std::string& size) {
    const std::string when = localLogTime();
    return client + " - - [" + when + "] \"" + escapedForLog(requestLine) + "\" " + std::to_string(status) + " " + size;
}

HttpServer::HttpServer(const RequestResponder& handler, LogLine accessLog, LogLine traceLog)
    : handler_(handler),
      accessLog_(std::move(accessLog)),
      traceLog_(std::move(traceLog)),
      server_(std::make_unique<httplib::Server>()) {
    auto& server = *server_;
    server.new_task_queue = [] { return new ThreadPerConnection(); };
    // Replaces the library default, which also sets SO_REUSEPORT.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_keep_alive_max_count(1);
    server.set_write_timeout(kWriteTimeoutSeconds, 0);
    server.set_payload_max_length(kMaxBodyBytes);

    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (auto refusal = handler_.screen(headOf(request))) {
            fill(response, std::move(*refusal));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    const auto route = [this](const httplib::Request& request, httplib::Response& response) {
        fill(response, handler_.answer(headOf(request), request.body));
    };
    // Every path reaches the handler, which matches on the raw target itself.
    server.Get(R"([\s\S]*)", route);
    server.Post(R"([\s\S]*)", route);

    // By default the library copies the exception text into a header.
    server.set_exception_handler(
        [this](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
            if (traceLog_) traceLog_("request " + request.method + " failed while answering");
            response.status = 500;
            response.headers.clear();
            response.body.clear();
        });

    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (response.status < 400 || !accessLog_) return;
        const std::string size = response.content_provider_ ? std::string("-") : std::to_string(response.body.size());
        accessLog_(accessLogLine(request.remote_addr, request.method + " " + request.target + " " + request.version,
                                 response.status, size));
    });
}

HttpServer::~HttpServer() = default;

HttpServer::BindResult HttpServer::bind(const std::string& host, int port) {
    if (server_->bind_to_port(host, port)) return BindResult::Bound;
    return addressInUse(host, port) ? BindResult::AddressInUse : BindResult::Failed;
}

bool HttpServer::serve() {
    serving_ = true;
    const bool ok = stopRequested_ || server_->listen_after_bind();
    serving_ = false;
    return ok;
}

void HttpServer::stop() {
    stopRequested_ = true;
    // The library ignores a stop that comes before its loop has started, so
    // repeat it until the loop is gone.
    while (serving_) {
        server_->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace zivo::shell

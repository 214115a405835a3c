/*
 * Runs a small HTTP server for tests that need real requests. The test thread sets answers and
 * reads the record of requests while server threads use the same tables, so one mutex guards both.
 * The constructor returns once the server is running, and the destructor ends it before the tables
 * go away.
 */
#pragma once

#include <httplib.h>

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zivo::host::testing {

// The backend's speech paths on 127.0.0.1, answering what the test set for
// each path, on a thread of the test binary.
class SpeechServer {
public:
    // The defaults serve a listed path the test has not set; tests use that 404 for a path the
    // backend does not offer.
    struct Answer {
        int status = 404;
        std::string body = R"({"error":"Not found."})";
        std::string contentType = "application/json";
        std::map<std::string, std::string> headers;
        std::chrono::milliseconds delay{0};  // before the answer goes out
    };
    struct Seen {
        std::string path;
        std::string body;
    };

    SpeechServer() {
        for (const char* path :
             {"/speech/stream", "/speech/live", "/speech/reply", "/speech/alignment", "/speech/prewarm"}) {
            server_.Post(path, [this](const httplib::Request& request, httplib::Response& response) {
                Answer answer;
                {
                    std::lock_guard guard(lock_);
                    seen_.push_back({request.path, request.body});
                    const auto found = answers_.find(request.path);
                    if (found != answers_.end()) answer = found->second;
                }
                // Sleeps on a copy of the answer with the lock released, so the test can call
                // count() while a request is held back.
                if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
                response.status = answer.status;
                for (const auto& [name, value] : answer.headers) response.set_header(name, value);
                response.set_content(answer.body, answer.contentType);
            });
        }
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The constructor then waits for the server to run, so that the destructor's stop() cannot
        // come too early and leave join() waiting.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~SpeechServer() {
        server_.stop();
        thread_.join();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    void answer(const std::string& path, int status, std::string body, std::string contentType = "application/json",
                std::map<std::string, std::string> headers = {}) {
        std::lock_guard guard(lock_);
        // Replaces the whole entry, delay included, so call delay() afterwards.
        answers_[path] = {status, std::move(body), std::move(contentType), std::move(headers)};
    }
    void delay(const std::string& path, std::chrono::milliseconds wait) {
        std::lock_guard guard(lock_);
        // On a path without an answer this creates a delayed default 404.
        answers_[path].delay = wait;
    }
    std::vector<Seen> seen() const {
        std::lock_guard guard(lock_);
        return seen_;
    }
    int count(const std::string& path) const {
        int n = 0;
        for (const Seen& s : seen()) n += s.path == path;
        return n;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex lock_;
    std::map<std::string, Answer> answers_;
    std::vector<Seen> seen_;
};

}  // namespace zivo::host::testing

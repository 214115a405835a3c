// A stand-in for the hosted model service on 127.0.0.1: it records every
// request and answers from a script, as JSON or as server-sent events.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace zivo::planner::testing {

struct ScriptedAnswer {
    int status = 200;
    nlohmann::json body;                 // plain answers (and error bodies)
    std::vector<nlohmann::json> events;  // streamed answers: one event each
    bool cutBeforeEnd = false;           // drop the connection after the events
    std::chrono::milliseconds gap{0};    // pause after each streamed event
    // Called before streamed event i is sent, so a test can hold the stream.
    std::function<void(std::size_t)> beforeEvent;

    // A completed response: `output` items and usage.
    static ScriptedAnswer response(nlohmann::json output, nlohmann::json usage = nullptr,
                                   std::string status = "completed");
    static ScriptedAnswer error(int status, nlohmann::json body = {{"error", {{"message", "no"}}}});
};

// Output items of a response.
nlohmann::json message(const std::string& text);
nlohmann::json functionCall(const std::string& callId, const std::string& name, const nlohmann::json& arguments);

// The events of a streamed response that writes `pieces` and then completes
// with `response`'s body.
std::vector<nlohmann::json> streamedText(const std::vector<std::string>& pieces, const nlohmann::json& response);

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string authorization;
    nlohmann::json body;  // null when not JSON
};

class FakeModelServer {
public:
    FakeModelServer();
    ~FakeModelServer();

    // "http://127.0.0.1:PORT"
    std::string base() const;
    // Answers are used in order; with none left the server answers 500.
    void script(ScriptedAnswer answer);
    std::vector<RecordedRequest> requests() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex lock_;
    std::deque<ScriptedAnswer> answers_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace zivo::planner::testing

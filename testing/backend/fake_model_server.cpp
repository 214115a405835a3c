/*
 * Runs an HTTP server on its own thread that answers POST and GET on any path from a queue filled
 * by script(). Each request is recorded, then takes the front answer, both under one lock, so
 * records and answers pair up in arrival order. The answer goes out as one JSON body or as
 * server-sent events; a plain answer is turned into events when the request's JSON asks for a
 * stream. Tests script answers, point the client at base() and read requests() afterwards.
 */
#include "testing/backend/fake_model_server.h"

#include <httplib.h>

namespace zivo::planner::testing {

using nlohmann::json;

ScriptedAnswer ScriptedAnswer::response(json output, json usage, std::string status) {
    ScriptedAnswer answer;
    answer.body = {{"id", "resp_1"}, {"status", status}, {"output", std::move(output)}};
    // A null usage leaves the key out altogether instead of sending "usage": null.
    if (!usage.is_null()) answer.body["usage"] = std::move(usage);
    return answer;
}

ScriptedAnswer ScriptedAnswer::error(int status, json body) {
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

json message(const std::string& text) {
    return {{"type", "message"},
            {"role", "assistant"},
            {"content", json::array({{{"type", "output_text"}, {"text", text}}})}};
}

json functionCall(const std::string& callId, const std::string& name, const json& arguments) {
    // The arguments travel as JSON text inside a string, so {"a":1} is sent as "{\"a\":1}" and the
    // client has to parse it a second time.
    return {{"type", "function_call"}, {"call_id", callId}, {"name", name}, {"arguments", arguments.dump()}};
}

std::vector<json> streamedText(const std::vector<std::string>& pieces, const json& response) {
    std::vector<json> events{{{"type", "response.created"}}};
    for (const auto& piece : pieces) events.push_back({{"type", "response.output_text.delta"}, {"delta", piece}});
    events.push_back({{"type", "response.completed"}, {"response", response}});
    return events;
}

namespace {

// A plain scripted response as the service streams it: each output item
// announced, the text of its messages as deltas, then the whole response.
std::vector<json> streamedResponse(const json& response) {
    std::vector<json> events{{{"type", "response.created"}}};
    for (const auto& item : response.value("output", json::array())) {
        events.push_back({{"type", "response.output_item.added"}, {"item", item}});
        // Items other than messages, such as function calls, are announced but give no text
        // deltas; their content reaches the client in the item itself and in the closing response.
        if (item.value("type", "") != "message") continue;
        for (const auto& part : item["content"]) {
            if (part.value("type", "") == "output_text")
                events.push_back({{"type", "response.output_text.delta"}, {"delta", part["text"]}});
        }
    }
    events.push_back({{"type", "response.completed"}, {"response", response}});
    return events;
}

}  // namespace

FakeModelServer::FakeModelServer() : server_(std::make_unique<httplib::Server>()) {
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        ScriptedAnswer answer;
        {
            // The lock covers only recording and taking the answer. It is released before anything
            // is sent, so a test can call script() or requests() while a stream is being held.
            std::lock_guard guard(lock_);
            RecordedRequest recorded{request.method, request.path, request.get_header_value("Authorization"),
                                     json::parse(request.body, nullptr, false)};
            // A body that does not parse yields a discarded value rather than an exception; it is
            // stored as null.
            if (recorded.body.is_discarded()) recorded.body = nullptr;
            requests_.push_back(std::move(recorded));
            if (answers_.empty()) {
                answer = ScriptedAnswer::error(500);
            } else {
                answer = std::move(answers_.front());
                answers_.pop_front();
            }
        }
        response.status = answer.status;
        const json sent = json::parse(request.body, nullptr, false);
        // Only a 200 answer without events of its own is converted. A scripted error therefore
        // stays plain JSON even when the request asked for a stream.
        if (answer.status == 200 && answer.events.empty() && sent.is_object() && sent.value("stream", false))
            answer.events = streamedResponse(answer.body);
        // An answer with no events but cutBeforeEnd set still takes the streaming path, giving a
        // stream that breaks off before its first event.
        if (answer.events.empty() && !answer.cutBeforeEnd) {
            response.set_content(answer.body.dump(), "application/json");
            return;
        }
        // The provider runs after this handler has returned, so it holds its own copy of the
        // answer.
        response.set_chunked_content_provider("text/event-stream", [answer](size_t, httplib::DataSink& sink) {
            for (std::size_t i = 0; i < answer.events.size(); ++i) {
                const json& event = answer.events[i];
                if (answer.beforeEvent) answer.beforeEvent(i);
                const std::string block = "event: " + event.value("type", "") + "\ndata: " + event.dump() + "\n\n";
                if (!sink.write(block.data(), block.size())) return false;
                if (answer.gap.count() > 0) std::this_thread::sleep_for(answer.gap);
            }
            // Returning false without sink.done() leaves the chunked body unterminated, which the
            // client sees as a broken connection rather than a normal end.
            if (answer.cutBeforeEnd) return false;
            sink.done();
            return true;
        });
    };
    server_->Post(".*", handle);
    server_->Get(".*", handle);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Stopping a server that has not started listening yet would not stop it.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeModelServer::~FakeModelServer() {
    // Stopping makes listen_after_bind() return on the server thread; without it the join would
    // wait forever.
    server_->stop();
    thread_.join();
}

std::string FakeModelServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void FakeModelServer::script(ScriptedAnswer answer) {
    std::lock_guard guard(lock_);
    answers_.push_back(std::move(answer));
}

std::vector<RecordedRequest> FakeModelServer::requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

}  // namespace zivo::planner::testing

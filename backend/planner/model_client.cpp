/*
 * Sends requests to the model service over HTTP and hands back parsed JSON, either as one answer
 * or event by event. respond() and stream() share the request builder and the same policy: at most
 * two attempts, with failures surfacing as ModelFailure. A stream is retried only while none of
 * its answer has arrived, because its events go to the caller at once. lookUp() makes a single
 * short call.
 */
#include "backend/planner/model_client.h"

#include <thread>

#include "backend/planner/limits.h"
#include "backend/planner/model_failure.h"
#include "backend/planner/sse_parser.h"
#include "backend/text/json.h"

namespace zivo::planner {
namespace {

constexpr const char* kModelService = "https://api.openai.com";
constexpr const char* kResponsesPath = "/v1/responses";
// A busy or failing service gets a moment before the one retry; a dropped
// kept-alive connection is retried at once.
constexpr std::chrono::milliseconds kPauseBeforeRetry{500};
// Enough of a refusal to read its message; the rest is not kept.
constexpr std::size_t kLargestErrorBody = 64 * 1024;
// Far beyond the events of the longest answer the model may give (a few
// thousand tokens, an event each): a stream that sends on past it is cut,
// however quickly it sends.
constexpr std::size_t kLargestStream = 16 * 1024 * 1024;

// After these the service has nothing more to say, whatever it keeps sending.
bool isFinalEvent(const nlohmann::json& event) {
    const std::string type = event.value("type", "");
    return type == "response.completed" || type == "response.incomplete" || type == "response.failed" ||
           type == "error";
}

}  // namespace

upstream::ServiceAddress modelServiceAddress() {
    return upstream::serviceAddress(kModelService, "ZIVO_TEST_OPENAI_BASE");
}

ModelClient::ModelClient(std::string key, upstream::ServiceAddress address,
                         std::shared_ptr<upstream::UpstreamClient> http)
    : key_(std::move(key)), address_(std::move(address)), http_(std::move(http)) {}

upstream::Request ModelClient::request(const std::string& method, const std::string& path, std::string body,
                                       bool streamed) const {
    upstream::Request r;
    r.method = method;
    r.url = address_.url(path);
    // The key goes into the header of each request, so the Request object should be treated as a
    // secret, for instance in logs.
    r.headers = {{"Authorization", "Bearer " + key_}, {"Content-Type", "application/json"}};
    if (streamed) r.headers.emplace_back("Accept", "text/event-stream");
    r.body = std::move(body);
    r.timeout = kModelTimeout;
    // A stream trickling keep-alives never goes quiet; it still may not hold
    // the turn for longer than the longest wait.
    if (streamed) r.wholeTimeout = kModelTimeout;
    return r;
}

nlohmann::json ModelClient::respond(const nlohmann::json& payload) {
    const upstream::Request call = request("POST", kResponsesPath, text::dumpJson(payload), false);
    // The loop has no end condition because each pass returns, throws or continues, and continue
    // is reached only with attempt 0. The same request is therefore sent twice at most.
    for (int attempt = 0;; ++attempt) {
        upstream::Response answer;
        try {
            answer = http_->send(call);
        } catch (const upstream::UpstreamError& error) {
            if (attempt == 0) continue;
            throw ModelFailure::network(error.what());
        }
        if (answer.status >= 400) {
            // Only a status that isRetryableStatus() accepts earns the second attempt; other
            // errors, and a second failure, are thrown with the service's own body.
            if (attempt == 0 && isRetryableStatus(answer.status)) {
                std::this_thread::sleep_for(kPauseBeforeRetry);
                continue;
            }
            throw ModelFailure::ofStatus(answer.status, answer.body);
        }
        auto response = text::parseJson(answer.body);
        if (!response || !response->is_object()) throw ModelFailure::unexpected("the model answer is not an object");
        return std::move(*response);
    }
}

void ModelClient::stream(const nlohmann::json& payload,
                         const std::function<void(const nlohmann::json& event)>& onEvent) {
    // Works on a copy, so the caller's payload does not gain the stream flag.
    nlohmann::json body = payload;
    body["stream"] = true;
    const upstream::Request call = request("POST", kResponsesPath, text::dumpJson(body), true);
    for (int attempt = 0;; ++attempt) {
        // Declared inside the loop so that a retry starts with an empty error body, a zero byte
        // count and a fresh parser.
        long status = 0;
        std::string errorBody;
        bool bytesStarted = false;
        bool tooLarge = false;
        std::size_t streamed = 0;
        SseParser parser;
        upstream::StreamHandler handler;
        // onData reads this status to tell an error body from events, so the head has to be
        // recorded before the first piece.
        handler.onHead = [&](const upstream::Response& head) {
            status = head.status;
            return true;
        };
        handler.onData = [&](std::string_view piece) {
            if (status >= 400) {
                // Takes just what still fits: with 60,000 bytes held, 5,536 more reach the limit
                // of 65,536. Returning false at that point asks for the transfer to stop.
                errorBody.append(piece.substr(0, kLargestErrorBody - errorBody.size()));
                return errorBody.size() < kLargestErrorBody;
            }
            // Set for answer bytes but not for an error body, so a connection lost in the middle
            // of an error reply can still be retried.
            bytesStarted = true;
            streamed += piece.size();
            if (streamed > kLargestStream) {
                tooLarge = true;
                return false;
            }
            // Pieces need not line up with events: one piece may complete several events or none,
            // and the parser holds the rest until the next call.
            for (const auto& event : parser.feed(piece)) {
                auto parsed = text::parseJson(event.data);
                // Data that is not a JSON object is skipped and the stream goes on.
                if (!parsed || !parsed->is_object()) continue;
                onEvent(*parsed);
                // Stopping here leaves tooLarge false, so an answer that reached its final event
                // counts as a normal end.
                if (isFinalEvent(*parsed)) return false;
            }
            tooLarge = parser.overflowed();
            return !tooLarge;
        };
        try {
            http_->stream(call, handler);
        } catch (const upstream::UpstreamError& error) {
            // onEvent may already have delivered part of the answer; sending the request again
            // would give the caller that part twice.
            if (bytesStarted) throw ModelFailure::unexpected("The model stream ended early.");
            if (attempt == 0) continue;
            throw ModelFailure::network(error.what());
        }
        if (status >= 400) {
            if (attempt == 0 && isRetryableStatus(status)) {
                std::this_thread::sleep_for(kPauseBeforeRetry);
                continue;
            }
            throw ModelFailure::ofStatus(status, errorBody);
        }
        // A cut for size comes from the handler rather than from an UpstreamError, so it has to be
        // checked separately after the transfer.
        if (tooLarge) throw ModelFailure::unexpected("The model stream ended early.");
        return;
    }
}

// Asks for the model's entry and discards the answer; only success or failure counts. There is no
// retry, and the short warm timeout replaces the usual one.
void ModelClient::lookUp(const std::string& model) {
    upstream::Request call = request("GET", "/v1/models/" + model, {}, false);
    call.timeout = kWarmTimeout;
    upstream::Response answer;
    try {
        answer = http_->send(call);
    } catch (const upstream::UpstreamError& error) {
        throw ModelFailure::network(error.what());
    }
    if (answer.status >= 400) throw ModelFailure::ofStatus(answer.status, answer.body);
}

std::shared_ptr<ModelClient> makeClient(const std::string& key, const upstream::ServiceAddress& address,
                                        std::shared_ptr<upstream::UpstreamClient> http) {
    // Without a key there is no client, so callers must check for null before using the result.
    if (key.empty()) return nullptr;
    return std::make_shared<ModelClient>(key, address, std::move(http));
}

}  // namespace zivo::planner

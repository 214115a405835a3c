/*
 * Picks text, refusals, function calls and search counts out of a response, and rebuilds a
 * response from streamed events. The readers all walk the list that outputItems hands out and skip
 * items of another shape or type. StreamedResponse passes text on while events come in and keeps
 * the response carried by the closing event. Call result after the last event, since it throws
 * until that response has been stored.
 */
#include "backend/planner/model_response.h"

#include "backend/planner/model_failure.h"
#include "backend/text/json.h"

namespace zivo::planner {
namespace {

// Each content part of each message item.
template <typename Visit>
void forEachMessagePart(const nlohmann::json& response, Visit visit) {
    for (const auto& item : outputItems(response)) {
        if (!item.is_object() || item.value("type", "") != "message") continue;
        const auto content = item.find("content");
        if (content == item.end() || !content->is_array()) continue;
        for (const auto& part : *content) {
            if (part.is_object()) visit(part);
        }
    }
}

int countOf(const nlohmann::json& response, const char* type) {
    int count = 0;
    // Each match adds 1. The is_object test runs first because value() throws on anything but an
    // object.
    for (const auto& item : outputItems(response)) count += item.is_object() && item.value("type", "") == type;
    return count;
}

}  // namespace

const nlohmann::json& outputItems(const nlohmann::json& response) {
    // Static, so the returned reference stays valid when there is no list. Otherwise the reference
    // points into the response and must not outlive it.
    static const nlohmann::json none = nlohmann::json::array();
    const auto output = response.find("output");
    return output != response.end() && output->is_array() ? *output : none;
}

std::string outputText(const nlohmann::json& response) {
    std::string text;
    forEachMessagePart(response, [&](const nlohmann::json& part) {
        if (part.value("type", "") == "output_text") text += text::stringMember(part, "text").value_or("");
    });
    return text;
}

bool hasRefusal(const nlohmann::json& response) {
    bool refused = false;
    forEachMessagePart(response, [&](const nlohmann::json& part) { refused |= part.value("type", "") == "refusal"; });
    return refused;
}

std::vector<nlohmann::json> functionCalls(const nlohmann::json& response) {
    std::vector<nlohmann::json> calls;
    for (const auto& item : outputItems(response)) {
        if (item.is_object() && item.value("type", "") == "function_call") calls.push_back(item);
    }
    return calls;
}

int webSearches(const nlohmann::json& response) {
    return countOf(response, "web_search_call");
}

StreamedResponse::StreamedResponse(std::function<void(const std::string& piece)> onText) : onText_(std::move(onText)) {}

void StreamedResponse::handle(const nlohmann::json& event) {
    // The first stored response is final: later events are ignored, even an error event.
    if (result_) return;
    const std::string type = event.value("type", "");
    if (type == "response.output_item.added") {
        const auto item = event.find("item");
        // The flag is not reset, so text after the first announced call is held back. Pieces
        // forwarded earlier can't be recalled.
        if (item != event.end() && item->is_object() && item->value("type", "") == "function_call")
            functionCallAnnounced_ = true;
    } else if (type == "response.output_text.delta") {
        const std::string delta = text::stringMember(event, "delta").value_or("");
        if (!delta.empty() && !functionCallAnnounced_) onText_(delta);
    } else if (type == "response.completed" || type == "response.incomplete") {
        const auto response = event.find("response");
        // A closing event without a response object stores nothing, and result then reports an
        // early end.
        if (response != event.end() && response->is_object()) result_ = *response;
    } else if (type == "response.failed" || type == "error") {
        throw ModelFailure::unexpected("The model stream failed.");
    }
}

nlohmann::json StreamedResponse::result() const {
    if (!result_) throw ModelFailure::unexpected("The model stream ended early.");
    return *result_;
}

}  // namespace zivo::planner

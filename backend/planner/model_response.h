// What the planner reads from one Responses API response, plain or streamed.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zivo::planner {

// The response's `output` items; none when it has no list.
const nlohmann::json& outputItems(const nlohmann::json& response);

// The text of every output_text part of its messages, joined.
std::string outputText(const nlohmann::json& response);
// Whether any message part is a refusal.
bool hasRefusal(const nlohmann::json& response);
// Its `function_call` items, in order.
std::vector<nlohmann::json> functionCalls(const nlohmann::json& response);
// Its `web_search_call` items.
int webSearches(const nlohmann::json& response);

// The events of a streamed response, turned into the response and the text
// pieces of the final answer. Text is forwarded only until the response
// announces a function call: a reply that goes on to act is not spoken early.
class StreamedResponse {
public:
    explicit StreamedResponse(std::function<void(const std::string& piece)> onText);

    // Throws ModelFailure ("The model stream failed.") on a failed response
    // or an error event.
    void handle(const nlohmann::json& event);
    // Throws ModelFailure ("The model stream ended early.") when no complete
    // or incomplete response arrived.
    nlohmann::json result() const;

private:
    std::function<void(const std::string&)> onText_;
    bool functionCallAnnounced_ = false;
    std::optional<nlohmann::json> result_;
};

}  // namespace zivo::planner
